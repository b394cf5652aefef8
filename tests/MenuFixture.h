#pragma once
// The shipped menu scene over a fresh data folder, with the boot scene's progress model, a recording
// network and a headless device, and the form reports pointed at a test endpoint.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "flow/DataManager.h"
#include "flow/SaveSystem.h"
#include "platform/online/Online.h"
#include "platform/online/headless/HeadlessDevice.h"
#include "platform/online/headless/RecordingHttp.h"
#include "platform/ui/UI.h"
#include "services/GoogleFormProgress.h"
#include "tests/GameFixture.h"

namespace stepstone::test {

class MenuSceneTest : public ::testing::Test {
  protected:
    static constexpr const char* kEmailForm = "https://forms.example.com/email/formResponse";
    static constexpr const char* kFeedbackForm = "https://forms.example.com/feedback/formResponse";

    MenuSceneTest() : folder(FreshFolder("data")) {}

    // A run with the progress model (not yet started) and the report channel; the first-visit info
    // screen is taken as seen.
    void Launch() {
        game = std::make_unique<GameWorld>(GameAssets(), folder);
        World& w = world();
        w.prefs.SetInt("PRIVACY", 1);
        auto recording = std::make_unique<RecordingHttp>();
        http = recording.get();
        w.online.http = std::move(recording);
        auto headless = std::make_unique<HeadlessDevice>();
        device = headless.get();
        w.online.device = std::move(headless);
        SceneObject* managers = w.CreateObject("DataManager");
        data = managers->AddComponent<DataManager>();
        data->totalChapters = 5;
        managers->AddComponent<SaveSystem>();
        GoogleFormProgress* forms = w.CreateObject("Forms")->AddComponent<GoogleFormProgress>();
        forms->forms.emailForm = kEmailForm;
        forms->forms.emailEntry = "entry.926760718";
        forms->forms.feedbackForm = kFeedbackForm;
        forms->forms.feedbackEntry = "entry.1135152320";
    }
    void Open(const char* scene = "MenuScene") {
        ASSERT_TRUE(world().LoadSceneNow(scene)) << world().LastError();
        game->Frames(1);
    }

    World& world() { return game->world; }
    bool Shown(const std::string& path) { return world().Find(path) != nullptr; }
    bool Press(const std::string& path) { return PressButton(world(), path); }
    // An object by its path from the top of the scene, shown or not.
    SceneObject* Object(const std::string& path) {
        const std::size_t slash = path.find('/');
        const std::string top = path.substr(0, slash);
        for (SceneObject* root : world().RootObjects())
            if (root->name == top)
                return slash == std::string::npos ? root : root->FindChild(path.substr(slash + 1));
        return nullptr;
    }
    template <class T>
    T& Control(const std::string& path) {
        SceneObject* object = Object(path);
        EXPECT_NE(object, nullptr) << path;
        return *object->GetComponent<T>();
    }
    // A finger that goes down at `from` and comes up at `to` in the next frame.
    void Swipe(Vec2 from, Vec2 to) {
        world().input.BeginFrame();
        world().input.PointerDown(0, from);
        game->Frames(1);
        world().input.BeginFrame();
        world().input.PointerMove(0, to);
        world().input.PointerUp(0, to);
        game->Frames(1);
        world().input.BeginFrame();
    }
    // The reports sent so far to a form, as their bodies.
    std::vector<std::string> Sent(const std::string& form) const {
        std::vector<std::string> bodies;
        for (const RecordingHttp::Sent& s : http->sent)
            if (s.request.url == form) bodies.push_back(s.request.body);
        return bodies;
    }

    std::filesystem::path folder;
    std::unique_ptr<GameWorld> game;
    DataManager* data = nullptr;
    RecordingHttp* http = nullptr;
    HeadlessDevice* device = nullptr;
};

}  // namespace stepstone::test
