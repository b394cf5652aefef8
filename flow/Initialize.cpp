#include "flow/Initialize.h"

#include <random>

#include "platform/core/World.h"

namespace stepstone {

void Initialize::Reflect(ClassBuilder<Initialize>& c) {
    c.Field("subject", &Initialize::subject);
    c.Operation("WaitToLoad", &Initialize::WaitToLoad);
}

void Initialize::Awake() {
    Preferences& prefs = GetWorld().prefs;
    plays = prefs.GetInt("Plays");
    ID = prefs.GetInt("ID");
    if (ID == 0) {
        std::random_device seed;
        ID = std::uniform_int_distribution<int>(0, IdRange - 1)(seed);
        prefs.SetInt("ID", ID);
    }
    if (plays == 0) plays = 1;
}

void Initialize::Start() {
    if (plays == 1) {
        subject = "FIRST";
        firstLaunch.Raise();
    } else {
        subject = std::to_string(plays);
    }
    launched.Raise(subject);
    plays = IncrementSaturated(plays);
    GetWorld().prefs.SetInt("Plays", plays);
    Invoke("WaitToLoad", 1.0f);
}

void Initialize::WaitToLoad() {
    Preferences& prefs = GetWorld().prefs;
    if (prefs.GetInt("FirstPlay") != 0) {
        GetWorld().LoadScene("MenuScene");
        return;
    }
    prefs.SetInt("FirstPlay", 1);
    GetWorld().LoadScene("IntroScene");
}

}  // namespace stepstone
