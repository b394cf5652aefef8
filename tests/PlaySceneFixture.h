#pragma once
// The ways a test brings the shipped game into a level: the play scene straight over the boot's progress
// model, or the player's way from the boot through the menu's Play.

#include <gtest/gtest.h>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/app/headless/HeadlessLoop.h"
#include "tests/GameFixture.h"

namespace stepstone::test {

// The play scene building the level the boot's progress model points at, as Play from the menu does;
// the scene has not run a frame yet.
inline ::testing::AssertionResult OpenLevelScene(GameWorld& game, int chapter, int level) {
    if (!game.world.LoadSceneNow("InitScene"))
        return ::testing::AssertionFailure() << "the boot did not load";
    game.Frames(1);
    DataManager::Instance->chapterCount = chapter;
    DataManager::Instance->levelCount = level;
    if (!game.world.LoadSceneNow("PlayScene"))
        return ::testing::AssertionFailure() << "the play scene did not load";
    return ::testing::AssertionSuccess();
}

// Frames until the level's build-up has brought it into play, for at most a minute.
inline ::testing::AssertionResult RunUntilPlaying(GameWorld& game) {
    for (int frames = 0;
         GameManager::Instance && GameManager::Instance->gameState != GameState::Playing && frames < 60 * 60;
         ++frames)
        game.Frames(1);
    if (GameManager::Instance && GameManager::Instance->gameState == GameState::Playing)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the level never comes into play";
}

// The boot's intro played on to the menu.
inline ::testing::AssertionResult BootToMenu(GameWorld& game, HeadlessLoop& loop) {
    if (!game.world.LoadSceneNow("InitScene"))
        return ::testing::AssertionFailure() << "the boot did not load";
    if (!loop.RunUntil([&] { return game.world.ActiveSceneName() == "MenuScene"; }, 60 * 30))
        return ::testing::AssertionFailure() << "the intro does not lead to the menu";
    return ::testing::AssertionSuccess();
}

// From the menu, the Play button (behind the info a first visit shows; `sawInfo` tells whether it was
// there) starts the current level, up to the play scene with its level manager. A newly reached chapter
// is revealed by the carousel first; the menu panel comes back after it.
inline ::testing::AssertionResult PlayFromMenu(GameWorld& game, HeadlessLoop& loop, bool* sawInfo = nullptr) {
    const World& world = game.world;
    loop.RunUntil([&] { return world.Find("MenuUI/MenuPanel/PlayButton") != nullptr; }, 60 * 10);
    loop.RunFrames(90);  // the menu's own fade
    const bool info = PressButton(world, "MenuUI/InfoPortrait/Box/CloseButton");
    if (sawInfo) *sawInfo = info;
    if (info) loop.RunFrames(30);
    if (!PressButton(world, "MenuUI/MenuPanel/PlayButton"))
        return ::testing::AssertionFailure() << "the menu's Play cannot be pressed";
    if (!loop.RunUntil([&] { return world.ActiveSceneName() == "PlayScene" && LevelManager::Instance; },
                       60 * 5))
        return ::testing::AssertionFailure() << "Play does not lead into the play scene";
    return ::testing::AssertionSuccess();
}

}  // namespace stepstone::test
