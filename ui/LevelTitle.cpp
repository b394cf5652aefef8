/*
 * Shows a level's title card, then a success or loss banner, by watching the managers' state from
 * Update each frame. Start records the finished-level count, and a later rise above it triggers
 * Celebrate; a GameOver with a cause triggers Mourn. Flags let the titling, the celebration and
 * the loss banner each happen once per component, and both endings take the title card down before
 * their banner goes up.
 */
#include "ui/LevelTitle.h"

#include <utility>

#include "flow/DataManager.h"
#include "flow/GameManager.h"
#include "flow/LevelManager.h"
#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "platform/ui/UI.h"

namespace stepstone {

void LevelTitle::Reflect(ClassBuilder<LevelTitle>& c) {
    c.Field("chapterNames", &LevelTitle::chapterNames);
    c.Field("titleCard", &LevelTitle::titleCard);
    c.Field("levelText", &LevelTitle::levelText);
    c.Field("chapterText", &LevelTitle::chapterText);
    c.Field("pauseLevelText", &LevelTitle::pauseLevelText);
    c.Field("successBanner", &LevelTitle::successBanner);
    c.Field("successBurst", &LevelTitle::successBurst);
    c.Field("lossBanner", &LevelTitle::lossBanner);
    c.Field("lossText", &LevelTitle::lossText);
}

// Chapter 1, level 4 gives "@ui.chapter_level|1|4".
std::string LevelTitle::LevelLine(int chapter, int level) {
    return "@ui.chapter_level|" + std::to_string(chapter) + "|" + std::to_string(level);
}

std::string LevelTitle::ChapterName(int chapter) const {
    // Chapters count from 1 and the list from 0; a chapter with no entry gives an empty string.
    if (chapter < 1 || chapter > static_cast<int>(chapterNames.size())) return {};
    return chapterNames[static_cast<std::size_t>(chapter - 1)];
}

std::string LevelTitle::LossLine(const std::string& cause) {
    static const std::pair<const char*, const char*> lines[] = {
        {"a laser beam", "@ui.loss_beam"},
        {"a hammer", "@ui.loss_hammer"},
        {"a swiper", "@ui.loss_swiper"},
        {"spikes", "@ui.loss_spikes"},
        {"a bomb", "@ui.loss_bomb"},
        {"an arrow", "@ui.loss_arrow"},
        {"a cannon ball", "@ui.loss_cannon_ball"},
    };
    // The whole text must match, case included: "spikes" gets its own line, while "Spikes" gives
    // "@ui.loss_other|Spikes".
    for (const auto& [known, line] : lines)
        if (cause == known) return line;
    return "@ui.loss_other|" + cause;
}

void LevelTitle::Start() {
    if (successBanner) successBanner->SetActive(false);
    if (lossBanner) lossBanner->SetActive(false);
    // Update compares against this count, so it has to be read before the level is finished; read
    // later, the win would go unnoticed.
    if (const DataManager* data = DataManager::Instance.Get()) finishedBefore_ = data->totalLevels;
}

// The level manager has chosen the level by the first frame; the card waits for the level to come into
// play, and for at least a moment of reading.
void LevelTitle::Update() {
    const LevelManager* level = LevelManager::Instance.Get();
    if (!titled_ && level) {
        titled_ = true;
        const std::string line = LevelLine(level->chapterCount, level->levelCount);
        if (levelText) levelText->text = line;
        if (chapterText) chapterText->text = ChapterName(level->chapterCount);
        if (pauseLevelText) pauseLevelText->text = line;
        if (titleCard) titleCard->SetActive(true);
    }
    const GameManager* game = GameManager::Instance.Get();
    // Without a game manager the card stays up, since neither its timer nor the banners run.
    if (!game) return;
    // Unscaled time, so slowing or stopping game time does not hold the card longer.
    shown_ += GetWorld().time.unscaledDeltaTime;
    if (titleCard && titleCard->ActiveSelf() && game->gameState != GameState::Intro && shown_ >= ShortestShow)
        titleCard->SetActive(false);
    // Reaching the exit counts the level at once, before the fade to the next scene begins.
    const DataManager* data = DataManager::Instance.Get();
    if (!celebrated_ && data && data->totalLevels > finishedBefore_) Celebrate();
    // While the cause is still empty the banner waits, and a later frame can show it.
    if (!mourned_ && game->gameState == GameState::GameOver && !game->lossCause.empty())
        Mourn(game->lossCause);
}

void LevelTitle::Mourn(const std::string& cause) {
    mourned_ = true;
    if (titleCard) titleCard->SetActive(false);
    if (lossText) lossText->text = LossLine(cause);
    if (lossBanner) lossBanner->SetActive(true);
}

void LevelTitle::Celebrate() {
    celebrated_ = true;
    if (titleCard) titleCard->SetActive(false);
    // Shown before the early returns below, so the banner appears even without a player or a burst
    // template.
    if (successBanner) successBanner->SetActive(true);
    const SceneObject* player = GetWorld().FindWithTag("Player");
    if (!player) return;
    if (Animator* moves = player->GetComponentInChildren<Animator>()) moves->SetBool("Cheer", true);
    if (!successBurst) return;
    if (SceneObject* burst = GetWorld().Instantiate(*successBurst.resource))
        burst->SetPosition(player->Position() + Vec3{0, 1, 0});
}

}  // namespace stepstone
