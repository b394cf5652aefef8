// Pictures from the window's renderer. They need a display: ctest runs them under xvfb-run, and without
// one they are skipped.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/app/sdl/GameWindow.h"
#include "platform/render/Render.h"
#include "platform/render/gles/Renderer.h"
#include "platform/ui/UI.h"
#include "platform/ui/imgui/UILayer.h"
#include "player/PlayerController.h"
#include "tests/GameFixture.h"

namespace stepstone::test {
namespace {

constexpr int kWidth = 360, kHeight = 640;

struct Picture {
    std::vector<unsigned char> rgba;
    FrameStats stats;

    double MeanBrightness() const {
        double sum = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4) sum += rgba[i] + rgba[i + 1] + rgba[i + 2];
        return sum / (3.0 * static_cast<double>(rgba.size() / 4));
    }
    // The pixel at a screen position (origin bottom-left).
    Color At(Vec3 screen) const {
        const int x = static_cast<int>(screen.x), y = kHeight - 1 - static_cast<int>(screen.y);
        const std::size_t i = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
        return {rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1};
    }
    // Blank: all but a sliver of the picture is one colour.
    bool Blank() const {
        std::size_t same = 0;
        for (std::size_t i = 0; i + 3 < rgba.size(); i += 4)
            same += rgba[i] == rgba[0] && rgba[i + 1] == rgba[1] && rgba[i + 2] == rgba[2];
        return rgba.empty() || static_cast<double>(same) > 0.98 * static_cast<double>(rgba.size() / 4);
    }
    int CountWhere(bool (*test)(Color)) const {
        int n = 0;
        for (std::size_t i = 0; i < rgba.size(); i += 4)
            n += test({rgba[i] / 255.0f, rgba[i + 1] / 255.0f, rgba[i + 2] / 255.0f, 1});
        return n;
    }
    // Share of pixels whose colour differs by more than a few levels.
    double ShareDifferentFrom(const Picture& other) const {
        std::size_t differ = 0;
        for (std::size_t i = 0; i + 3 < rgba.size() && i + 3 < other.rgba.size(); i += 4) {
            int d = 0;
            for (int k = 0; k < 3; ++k) d += std::abs(int(rgba[i + k]) - int(other.rgba[i + k]));
            if (d > 12) ++differ;
        }
        return static_cast<double>(differ) / static_cast<double>(rgba.size() / 4);
    }
};

// The game in a window over the picture test data: a small level, identical in chapters 1 and 2.
class WindowedGame {
  public:
    explicit WindowedGame(int chapter,
                          std::filesystem::path assets = std::filesystem::path(STEPSTONE_TEST_DATA) /
                                                         "window",
                          int level = 1)
        : game(std::move(assets),
               FreshFolder("data" + std::to_string(chapter) + "-" + std::to_string(level))),
          ui(game.world) {
        // Chapter 0: the progress model comes from the boot scene instead.
        if (chapter > 0) {
            DataManager* data = game.world.CreateObject("DataManager")->AddComponent<DataManager>();
            data->chapterCount = chapter;
            data->levelCount = level;
        }
        ui.Install();
        window = GameWindow::Open(game.world, ui, std::pair(kWidth, kHeight), &whyNot);
    }

    // Runs the level's build-up at speed until play begins, then takes the picture.
    Picture PlayAndLook() {
        EXPECT_TRUE(game.world.LoadSceneNow("PlayScene")) << game.world.LastError();
        Run(1);
        GameManager::Instance->SpeedUpLevelBuild(true);
        for (int i = 0; i < 40 && GameManager::Instance->gameState != GameState::Playing; ++i) Run(1);
        EXPECT_EQ(GameManager::Instance->gameState, GameState::Playing);
        return Look();
    }
    Picture Look(const std::optional<std::filesystem::path>& png = std::nullopt) {
        Picture picture;
        WindowRun run;
        run.frames = 1;
        run.fixedFrameTime = 1.0f / 30;
        run.screenshot = png;
        run.onLastFrame = [&](const Renderer& renderer, int width, int height) {
            picture.rgba = renderer.ReadPixels(width, height);
            picture.stats = renderer.Stats();
        };
        window->Run(run);
        return picture;
    }
    void Run(long frames, float frameTime = 0.1f) {
        WindowRun run;
        run.frames = frames;
        run.fixedFrameTime = frameTime;
        run.paced = false;  // the steps are fixed: waiting for the real clock would only slow the test
        window->Run(run);
    }
    // Steps until `done` holds, for at most `frames` frames; whether it came to hold.
    template <class Done>
    bool RunUntil(Done done, int frames, float frameTime = 0.1f) {
        for (int i = 0; i < frames && !done(); ++i) Run(1, frameTime);
        return done();
    }
    // A left click at a screen position through the window's event queue: pressed in one frame, released
    // in the next.
    void Click(Vec3 screen) {
        window->QueueClick(screen.x, screen.y, true);
        Run(1, 1.0f / 60);
        window->QueueClick(screen.x, screen.y, false);
        Run(1, 1.0f / 60);
    }

    GameWorld game;
    UILayer ui;
    std::unique_ptr<GameWindow> window;
    std::string whyNot;
};

#define SKIP_WITHOUT_DISPLAY(windowed) \
    if (!(windowed).window) GTEST_SKIP() << (windowed).whyNot << "; ctest runs this test under xvfb-run"

TEST(WindowTest, ChapterLightingChangesThePicture) {
    Picture day, night;
    {
        WindowedGame chapter1(1);
        SKIP_WITHOUT_DISPLAY(chapter1);
        day = chapter1.PlayAndLook();
        // Blocks of one shape go out in one instanced call, whatever their number (and the sky in one).
        EXPECT_GE(day.stats.meshInstances, 20);
        EXPECT_LE(day.stats.sceneDrawCalls, 11);
        std::printf("a level frame: %d draw calls (%d scene, %d UI) for %d meshes\n", day.stats.DrawCalls(),
                    day.stats.sceneDrawCalls, day.stats.uiDrawCalls, day.stats.meshInstances);

        RenderPipeline low;
        low.resolutionScale = 0.5f;
        low.shadows = false;
        chapter1.game.world.renderSettings.pipeline = low;
        const Picture lowQuality = chapter1.Look();
        EXPECT_GT(lowQuality.ShareDifferentFrom(day), 0.005) << "lower quality draws a different picture";
        EXPECT_LT(lowQuality.stats.sceneDrawCalls, day.stats.sceneDrawCalls) << "no shadow pass";

        // Multisampling smooths the edges: a few pixels change, and no draw call is added. A software
        // rasteriser (as under xvfb-run) leaves it off, and the picture stays as it was.
        RenderPipeline smooth;
        smooth.antiAliasing = 4;
        chapter1.game.world.renderSettings.pipeline = smooth;
        const Picture smoothed = chapter1.Look();
        chapter1.game.world.renderSettings.pipeline = {};
        const Picture jagged = chapter1.Look();
        EXPECT_EQ(jagged.stats.samples, 0);
        if (smoothed.stats.samples > 1) {
            EXPECT_GT(smoothed.ShareDifferentFrom(jagged), 0.0005);
            EXPECT_LT(smoothed.ShareDifferentFrom(jagged), 0.2);
        } else {
            EXPECT_EQ(smoothed.ShareDifferentFrom(jagged), 0);
        }
        EXPECT_EQ(smoothed.stats.sceneDrawCalls, jagged.stats.sceneDrawCalls);
    }
    {
        WindowedGame chapter2(2);
        SKIP_WITHOUT_DISPLAY(chapter2);
        night = chapter2.PlayAndLook();
    }
    ASSERT_EQ(day.rgba.size(), night.rgba.size());
    EXPECT_GT(night.ShareDifferentFrom(day), 0.1) << "the night chapter looks different";
    EXPECT_LT(night.MeanBrightness(), day.MeanBrightness() - 5) << "and darker";
}

// The start view of shipped levels, as a player first sees them in a portrait window: a picture with
// something in it, and the whole play area inside it.
TEST(WindowTest, ShippedLevelsStartWithTheWholeLevelInThePicture) {
    for (const int level : {1, 5, 10}) {
        SCOPED_TRACE(level);
        WindowedGame game(1, GameAssets(), level);
        SKIP_WITHOUT_DISPLAY(game);
        const Picture picture = game.PlayAndLook();
        EXPECT_FALSE(picture.Blank());
        const Camera* camera = game.game.world.MainCamera();
        ASSERT_TRUE(camera && LevelManager::Instance);
        const Bounds area = LevelManager::Instance->PlayAreaBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 s = camera->WorldToScreenPoint({corner & 1 ? area.max.x : area.min.x,
                                                       corner & 2 ? area.max.y : area.min.y,
                                                       corner & 4 ? area.max.z : area.min.z});
            EXPECT_TRUE(s.z > 0 && s.x >= 0 && s.x <= kWidth && s.y >= 0 && s.y <= kHeight)
                << "corner " << corner << " at (" << s.x << ", " << s.y << ")";
        }
        // The level stands out from the water around it: the character, on its starting block, is drawn.
        const Vec3 feet =
            camera->WorldToScreenPoint(PlayerController::Instance->Owner().Position() + Vec3{0, 0.5f, 0});
        const Color a = picture.At(feet), b = picture.At({4, kHeight / 2, 0});
        EXPECT_GT(std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b), 0.1f)
            << "the character's colour at (" << feet.x << ", " << feet.y << ")";
    }
}

// Something right at the lens (a cloud drifting by, a piece flying in) is not drawn over the view; the
// same piece farther off is.
TEST(WindowTest, NothingCoversTheLensUpClose) {
    WindowedGame game(1);
    SKIP_WITHOUT_DISPLAY(game);
    const Picture clear = game.PlayAndLook();
    SceneObject& eye = game.game.world.MainCamera()->Owner();
    SceneObject* box = game.game.world.CreateObject("Box");
    auto* look = box->AddComponent<MeshRenderer>();
    look->mesh = "box";
    look->castShadows = false;  // as the clouds: only the box itself is in question
    box->SetLocalScale({0.6f, 0.6f, 0.6f});
    box->SetPosition(eye.Position() + eye.Forward() * 1);
    EXPECT_LT(game.Look().ShareDifferentFrom(clear), 0.01) << "at the lens";
    box->SetPosition(eye.Position() + eye.Forward() * 8);
    EXPECT_GT(game.Look().ShareDifferentFrom(clear), 0.005) << "farther off";
}

// Between the two, a piece is drawn faded as a whole, in an even tone between it and what lies behind:
// no pattern of dropped pixels.
TEST(WindowTest, APieceNearTheLensFadesEvenly) {
    WindowedGame game(1);
    SKIP_WITHOUT_DISPLAY(game);
    const Picture clear = game.PlayAndLook();
    Camera& camera = *game.game.world.MainCamera();
    SceneObject& eye = camera.Owner();
    SceneObject* box = game.game.world.CreateObject("Box");
    auto* look = box->AddComponent<MeshRenderer>();
    look->mesh = "box";
    look->color = {1, 0, 0, 1};
    look->castShadows = false;
    box->SetLocalScale({0.8f, 0.8f, 0.8f});
    // Its near face halfway into the fade.
    box->SetPosition(eye.Position() + eye.Forward() * ((NearFadeStart + NearFadeEnd) / 2 + 0.4f));
    const Picture faded = game.Look();
    look->nearFade = false;
    const Picture whole = game.Look();
    auto apart = [](Color a, Color b) {
        return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b);
    };
    const Vec3 centre = camera.WorldToScreenPoint(box->Position());
    float low = 3, high = 0;
    for (int dy = -6; dy <= 6; ++dy)
        for (int dx = -6; dx <= 6; ++dx) {
            const Vec3 at = centre + Vec3{static_cast<float>(dx), static_cast<float>(dy), 0};
            const float shown = apart(faded.At(at), clear.At(at));
            low = std::min(low, shown), high = std::max(high, shown);
            EXPECT_GT(apart(faded.At(at), whole.At(at)), 0.1f) << "not all of it, at " << dx << ", " << dy;
        }
    EXPECT_GT(low, 0.1f) << "every pixel shows some of the piece";
    EXPECT_LT(high - low, 0.1f) << "in one even tone";
}

// The character never fades: seen from right in front of the face, the face is drawn whole.
TEST(WindowTest, TheCharacterIsDrawnWholeUpClose) {
    WindowedGame game(1, GameAssets());
    SKIP_WITHOUT_DISPLAY(game);
    game.PlayAndLook();
    World& world = game.game.world;
    SceneObject* face = world.Find("Face");
    ASSERT_TRUE(face);
    Camera& camera = *world.MainCamera();
    camera.Owner().SetActive(false);  // the play camera would take its place back each frame
    SceneObject* close = world.CreateObject("CloseUp");
    close->tag = "MainCamera";
    Camera* lens = close->AddComponent<Camera>();
    const Vec3 front = face->TransformDirection(Vec3::Forward()).Normalized();
    close->SetPosition(face->Position() + front * 1.0f);
    close->SetRotation(Quat::LookRotation(-front, Vec3::Up()));
    const Picture picture = game.Look();
    const Color skin = face->GetComponent<MeshRenderer>()->color;
    int skinLike = 0, total = 0;
    const Vec3 centre = lens->WorldToScreenPoint(face->Position() + Vec3{0, -0.005f, 0});
    for (int dy = -8; dy <= 8; dy += 2)
        for (int dx = -8; dx <= 8; dx += 2, ++total) {
            const Color c = picture.At(centre + Vec3{static_cast<float>(dx), static_cast<float>(dy), 0});
            skinLike += std::fabs(c.r - c.g - (skin.r - skin.g)) < 0.15f && c.r > c.b;
        }
    EXPECT_EQ(skinLike, total) << "the face at (" << centre.x << ", " << centre.y << ")";
}

TEST(WindowTest, LinesParticlesSpritesAndCameraTexturesShow) {
    WindowedGame scene(1);
    SKIP_WITHOUT_DISPLAY(scene);
    World& world = scene.game.world;
    SceneObject* eye = world.CreateObject("Camera");
    eye->tag = "MainCamera";
    eye->SetLocalPosition({0, 0, -10});
    Camera* camera = eye->AddComponent<Camera>();
    LineRenderer* line = world.CreateObject("Beam")->AddComponent<LineRenderer>();
    line->positions = {{-3, 2, 0}, {3, 2, 0}};
    line->width = 0.5f;
    line->color = {1, 0, 0, 1};
    SceneObject* sparks = world.CreateObject("Sparks");
    sparks->SetActive(false);
    sparks->SetLocalPosition({-2, -3, 0});
    ParticleEffect* effect = sparks->AddComponent<ParticleEffect>();
    effect->startColor = {0, 1, 0, 1};
    effect->rate = 300, effect->lifetime = 1, effect->startSize = 0.3f;
    sparks->SetActive(true);
    SceneObject* card = world.CreateObject("Card");
    card->SetLocalPosition({3, -2, 0});
    Sprite* sprite = card->AddComponent<Sprite>();
    sprite->color = {0, 0, 1, 1};
    sprite->size = {2, 2};
    // A second camera draws into a texture that a HUD image shows in the bottom-left corner.
    Camera* preview = world.CreateObject("PreviewCamera")->AddComponent<Camera>();
    preview->renderTarget = "Preview";
    preview->backgroundColor = Color::White();
    SceneObject* frame = world.CreateObject("Preview");
    UIRect* rect = frame->AddComponent<UIRect>();
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 0};
    rect->size = {200, 200};
    frame->AddComponent<Image>()->texture = "Preview";

    scene.Run(5);
    const Picture shown = scene.Look();
    const Color beam = shown.At(camera->WorldToScreenPoint({0, 2, 0}));
    EXPECT_GT(beam.r, 0.8f);
    EXPECT_LT(beam.g, 0.2f);
    const Color square = shown.At(camera->WorldToScreenPoint({3, -2, 0}));
    EXPECT_GT(square.b, 0.8f);
    EXPECT_LT(square.r, 0.2f);
    const Color corner = shown.At({40, 40, 0});
    EXPECT_GT(corner.r + corner.g + corner.b, 2.7f) << "the preview camera's white";
    auto green = [](Color c) { return c.g > 0.3f && c.r < 0.2f && c.b < 0.2f; };
    EXPECT_GT(shown.CountWhere(green), 50) << "particles are drawn while the effect plays";
    effect->Stop();
    scene.Run(12);  // longer than a particle lives
    EXPECT_EQ(scene.Look().CountWhere(green), 0);
}

// A contact shadow darkens the surface under it, fully in its middle, a little at its soft edge, not at
// all beyond it, and nothing when its strength is zero.
TEST(WindowTest, AContactShadowDarkensTheSurfaceUnderItOnly) {
    WindowedGame scene(1);
    SKIP_WITHOUT_DISPLAY(scene);
    World& world = scene.game.world;
    SceneObject* eye = world.CreateObject("Camera");
    eye->tag = "MainCamera";
    eye->SetLocalPosition({0, 10, 0});
    eye->SetLocalRotation(Quat::LookRotation({0, -1, 0}, {0, 0, 1}));
    Camera* camera = eye->AddComponent<Camera>();
    SceneObject* floor = world.CreateObject("Floor");
    floor->SetLocalScale({20, 1, 20});
    floor->AddComponent<MeshRenderer>()->mesh = "plane";
    SceneObject* block = world.CreateObject("Block");
    block->SetLocalPosition({1, 3, 0});
    ContactShadow* shadow = block->AddComponent<ContactShadow>();
    shadow->size = {2, 2};
    shadow->softness = 0.5f;
    shadow->strength = 0.6f;
    scene.Run(2);
    const Picture shaded = scene.Look();
    auto light = [&](const Picture& p, Vec3 at) {
        const Color c = p.At(camera->WorldToScreenPoint(at));
        return c.r + c.g + c.b;
    };
    const float open = light(shaded, {-3, 0, 0});
    EXPECT_GT(open, 0.3f) << "the floor shows";
    EXPECT_NEAR(light(shaded, {1, 0, 0}), open * 0.4f, 0.06f) << "the middle";
    const float edge = light(shaded, {2, 0, 0.5f});
    EXPECT_GT(edge, light(shaded, {1, 0, 0}) + 0.03f) << "the soft edge";
    EXPECT_LT(edge, open - 0.03f);
    EXPECT_NEAR(light(shaded, {1.5f, 0, 1}), edge, 0.03f) << "the same along z";
    EXPECT_NEAR(light(shaded, {2.6f, 0, 0}), open, 0.02f) << "beyond the soft edge";
    shadow->strength = 0;
    EXPECT_NEAR(light(scene.Look(), {1, 0, 0}), open, 0.02f);
}

TEST(WindowTest, TheWindowTurnsWhenTheGameAsksForTheOtherOrientation) {
    WindowedGame game(1, GameAssets());
    SKIP_WITHOUT_DISPLAY(game);
    World& world = game.game.world;
    game.Run(1);  // the progress model applies its stored orientation on its first frame
    EXPECT_EQ(world.screen.width, kWidth);
    EXPECT_EQ(world.screen.height, kHeight);
    world.screen.orientation = ScreenOrientation::LandscapeLeft;
    game.Run(2);
    EXPECT_EQ(world.screen.width, kHeight);
    EXPECT_EQ(world.screen.height, kWidth);
    world.screen.orientation = ScreenOrientation::Portrait;
    game.Run(2);
    EXPECT_EQ(world.screen.width, kWidth);
}

TEST(WindowTest, MenuDrawsItsControls) {
    WindowedGame menu(1, GameAssets());
    SKIP_WITHOUT_DISPLAY(menu);
    ASSERT_TRUE(menu.game.world.LoadSceneNow("MenuScene"));
    menu.Run(2);
    const Picture withMenu = menu.Look();
    EXPECT_GT(withMenu.stats.uiDrawCalls, 0);
    menu.game.world.Find("MenuUI")->SetActive(false);
    menu.game.world.Find("TransitionLayer")->SetActive(false);  // the scene's fade-in is UI too
    const Picture without = menu.Look();
    EXPECT_EQ(without.stats.uiDrawCalls, 0);
    EXPECT_GT(withMenu.ShareDifferentFrom(without), 0.1) << "the info screen covers the view";
}

// A returning player's whole way into play, with clicks through the window: the boot scene hands over to the
// menu, Play starts chapter 1 level 1, its build-up ends in play and a click on a ground block walks the
// character there. Frames are a smooth 60 a second: ten seconds of slower ones would rightly bring up the
// frame-rate watchdog's panel over the level.
TEST(WindowTest, FromTheMenuIntoPlayAndAWalk) {
    constexpr float kFrame = 1.0f / 60;
    WindowedGame game(0, GameAssets());
    SKIP_WITHOUT_DISPLAY(game);
    World& world = game.game.world;
    const auto seconds = [&](float s) { game.Run(static_cast<long>(s * 60), kFrame); };
    const auto within = [&](float s, auto done) {
        return game.RunUntil(done, static_cast<int>(s * 60), kFrame);
    };
    world.prefs.SetInt("FirstPlay", 1);  // not the first launch: no intro
    world.prefs.SetInt("PRIVACY", 1);    // nor the info screen of the first menu visit
    ASSERT_TRUE(world.LoadSceneNow("InitScene")) << world.LastError();
    ASSERT_TRUE(within(3, [&] { return world.ActiveSceneName() == "MenuScene"; }));
    seconds(2);  // the menu's fade-in
    const std::filesystem::path pictures = FreshFolder("pictures");
    const Picture menu = game.Look(pictures / "menu.png");
    EXPECT_FALSE(menu.Blank());
    EXPECT_GT(std::filesystem::file_size(pictures / "menu.png"), 1000u);

    SceneObject* play = world.Find("MenuUI/MenuPanel/PlayButton");
    ASSERT_NE(play, nullptr);
    const ScreenRect r = ScreenRectOf(*play);
    game.Click({r.x + r.width / 2, r.y + r.height / 2, 0});
    EXPECT_EQ(GameManager::Instance->gameState, GameState::GameOver) << "Play leaves through the fade";
    ASSERT_TRUE(within(3, [&] { return world.ActiveSceneName() == "PlayScene"; }));
    game.Run(1, kFrame);  // the level is made on the scene's first frame
    ASSERT_TRUE(LevelManager::Instance);
    ASSERT_TRUE(LevelManager::Instance->currentLevel);
    EXPECT_EQ(LevelManager::Instance->chapterCount, 1);
    EXPECT_EQ(LevelManager::Instance->levelCount, 1);
    EXPECT_EQ(LevelManager::Instance->currentLevel->name, "Level_1");
    EXPECT_EQ(GameManager::Instance->gameState, GameState::Intro);
    const std::string speedUp = "GameplayHUD/GameplayPanel/SpeedUpButton";
    ASSERT_TRUE(within(3, [&] { return world.Find(speedUp) != nullptr; }));
    const ScreenRect button = ScreenRectOf(*world.Find(speedUp));
    game.Click({button.x + button.width / 2, button.y + button.height / 2, 0});
    EXPECT_EQ(world.time.timeScale, 10) << "the build-up runs fast";
    ASSERT_TRUE(within(10, [&] { return GameManager::Instance->gameState == GameState::Playing; }))
        << "the build-up ends in play";
    seconds(1.5f);  // the agent settles on the finished mesh for a second before it walks
    const Picture level = game.Look(pictures / "level.png");
    EXPECT_FALSE(level.Blank());
    EXPECT_GT(std::filesystem::file_size(pictures / "level.png"), 1000u);
    EXPECT_GT(level.ShareDifferentFrom(menu), 0.1);

    SceneObject* block = LevelManager::Instance->currentLevel->FindChild("BaseGround/Block 4");
    ASSERT_NE(block, nullptr);
    const Vec3 goal = block->Position() + Vec3{0, 0.5f, 0};  // the block's top face
    SceneObject& character = PlayerController::Instance->Owner();
    const auto away = [&] {
        const Vec3 d = character.Position() - goal;
        return std::sqrt(d.x * d.x + d.z * d.z);
    };
    const float before = away();
    ASSERT_GT(before, 2);
    game.Click(world.MainCamera()->WorldToScreenPoint(goal));
    seconds(1);
    EXPECT_LT(away(), before - 1) << "the character walks toward the clicked block";
    EXPECT_TRUE(within(10, [&] { return away() < 0.3f; })) << "and gets there";
    EXPECT_TRUE(game.game.errors.empty()) << game.game.errors.front();
}

// The carousel on each chapter's face, the level grid of a finished chapter and a moment of the first-run
// intro: each a real picture, and each its own.
TEST(WindowTest, CarouselFacesTheLevelGridAndTheIntroEachLookTheirOwn) {
    WindowedGame game(2, GameAssets());
    SKIP_WITHOUT_DISPLAY(game);
    World& world = game.game.world;
    DataManager::Instance->totalChapters = 5;
    world.prefs.SetInt("PRIVACY", 1);
    world.prefs.SetInt("CurrentChapter", 2);
    const auto press = [&](const char* path) { return PressButton(world, path); };
    const std::filesystem::path pictures = FreshFolder("pictures");
    std::vector<std::pair<std::string, Picture>> shots;
    const auto shoot = [&](const std::string& name) {
        shots.emplace_back(name, game.Look(pictures / (name + ".png")));
    };
    ASSERT_TRUE(world.LoadSceneNow("MenuScene")) << world.LastError();
    game.Run(30);
    ASSERT_TRUE(press("MenuUI/MenuPanel/ChapterUI/PreviousChapter"));
    game.Run(20);
    shoot("chapter1");
    for (int chapter = 2; chapter <= 5; ++chapter) {
        ASSERT_TRUE(press("MenuUI/MenuPanel/ChapterUI/NextChapter"));
        game.Run(20);
        shoot("chapter" + std::to_string(chapter));
    }
    for (int chapter = 4; chapter >= 1; --chapter) {
        ASSERT_TRUE(press("MenuUI/MenuPanel/ChapterUI/PreviousChapter"));
        game.Run(20);
    }
    ASSERT_TRUE(press("MenuUI/MenuPanel/ChapterUI/PlayAgainButton"));
    game.Run(30);
    ASSERT_TRUE(press("MenuUI/LevelUI/NextLevel"));
    game.Run(20);
    shoot("grid");
    ASSERT_TRUE(world.LoadSceneNow("IntroScene")) << world.LastError();
    game.Run(80);
    shoot("intro");
    std::printf("menu pictures in %s\n", pictures.string().c_str());
    for (std::size_t i = 0; i < shots.size(); ++i) {
        EXPECT_FALSE(shots[i].second.Blank()) << shots[i].first;
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GT(shots[i].second.ShareDifferentFrom(shots[j].second), 0.03)
                << shots[i].first << " looks like " << shots[j].first;
    }
    EXPECT_TRUE(game.game.errors.empty()) << game.game.errors.front();
}

}  // namespace
}  // namespace stepstone::test
