/*
 * Checks the stored preferences, settles the player's ID and the number of this launch, reports
 * the launch and chooses the first scene. Awake does the reading, so that Start can raise its
 * events with finished values; WaitToLoad follows a second later. What carries over between
 * launches lives in the preferences.
 */
#include "flow/Initialize.h"

#include <limits>
#include <random>

#include "platform/core/World.h"

namespace stepstone {
namespace {

constexpr int MaxCount = std::numeric_limits<int>::max();

// Every preference the game keeps, with the values it can have written; the boot drops any other value so it
// reads as its default.
struct PreferenceRange {
    const char* key;
    // Both bounds are allowed values.
    int low, high;
};
constexpr PreferenceRange PreferenceRanges[] = {
    {"Plays", 0, MaxCount},   {"ID", 0, Initialize::IdRange - 1},
    {"FirstPlay", 0, 1},      {"KeysCollected", 0, MaxCount},
    {"CurrentChapter", 0, 5}, {"RATE", 0, 1},
    {"PRIVACY", 0, 1},        {"QualityCheck", 0, 1},
    {"TestVersion", 0, 1},
};

void DropPreferencesOutOfRange(World& world) {
    Preferences& prefs = world.prefs;
    for (const PreferenceRange& r : PreferenceRanges) {
        // A key that was not written yet is passed over, so a fresh install logs no errors.
        if (!prefs.HasKey(r.key)) continue;
        const int stored = prefs.GetInt(r.key);
        // For "CurrentChapter", 0 and 5 are kept, while a stored 7 is logged and deleted.
        if (stored >= r.low && stored <= r.high) continue;
        world.LogError(prefs.File().filename().string() + ": " + r.key + " " + std::to_string(stored) +
                       " is out of range; using the default");
        prefs.DeleteKey(r.key);
    }
}

}  // namespace

void Initialize::Reflect(ClassBuilder<Initialize>& c) {
    c.Field("subject", &Initialize::subject);
    c.Operation("WaitToLoad", &Initialize::WaitToLoad);
}

void Initialize::Awake() {
    // This has to come before the reads below: a stored "Plays" of -3 is deleted first, reads as 0
    // and becomes launch 1 instead of being counted on from -3.
    DropPreferencesOutOfRange(GetWorld());
    Preferences& prefs = GetWorld().prefs;
    plays = prefs.GetInt("Plays");
    ID = prefs.GetInt("ID");
    // A missing key and a stored 0 both count as having no ID yet.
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
    // The preference holds the number of the coming launch. The first launch finds nothing, plays
    // as 1 with the subject "FIRST" and stores 2; the second reads 2, reports "2" and stores 3.
    plays = IncrementSaturated(plays);
    GetWorld().prefs.SetInt("Plays", plays);
    Invoke("WaitToLoad", 1.0f);
}

void Initialize::WaitToLoad() {
    Preferences& prefs = GetWorld().prefs;
    // The choice of scene rests on its own flag and not on the launch count; the flag is set
    // before the intro loads, so the next launch goes to the menu.
    if (prefs.GetInt("FirstPlay") != 0) {
        GetWorld().LoadScene("MenuScene");
        return;
    }
    prefs.SetInt("FirstPlay", 1);
    GetWorld().LoadScene("IntroScene");
}

}  // namespace stepstone
