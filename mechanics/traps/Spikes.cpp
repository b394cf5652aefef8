/*
 * Flips a cover over spikes and strikes the character who enters while they are uncovered.
 * isHidden is the shared state: Trigger flips it, ShowCover passes it to both animators and
 * OnTriggerEnter refuses contact while it is set. hasTriggered latches the first strike, and
 * nothing here clears it.
 */
#include "mechanics/traps/Spikes.h"

#include "audio/HapticFeedback.h"
#include "audio/SoundRequest.h"
#include "mechanics/traps/FatalContact.h"
#include "platform/animation/Animator.h"
#include "platform/render/Render.h"

namespace stepstone {
namespace {

void PlayEffect(ParticleEffect* effect) {
    if (effect) effect->Play();
}

}  // namespace

// Trigger hands "WaitForCoverBox" to Invoke as a string, so that name has to match the one
// registered here.
void Spikes::Reflect(ClassBuilder<Spikes>& c) {
    c.Field("isHidden", &Spikes::isHidden);
    c.Field("spikeParticle", &Spikes::spikeParticle);
    c.Field("coverBoxParticle", &Spikes::coverBoxParticle);
    c.Field("coverBox", &Spikes::coverBox);
    c.Operation("Trigger", &Spikes::Trigger);
    c.Operation("WaitForCoverBox", &Spikes::WaitForCoverBox);
    c.Operation("GameOver", &Spikes::GameOver);
}

void Spikes::Awake() {
    thisAnim = Owner().GetComponent<Animator>();
    ShowCover();
}

void Spikes::ShowCover() {
    if (coverBox) coverBox->SetBool("Hidden", isHidden);
    if (thisAnim) thisAnim->SetBool("HideSpike", isHidden);
}

void Spikes::Trigger() {
    isHidden = !isHidden;
    ShowCover();
    PlaySound("coverbox");
    // isHidden is already flipped here: true means the cover is closing, so its impact effect
    // waits 3.2 s, while opening plays the effect at once.
    if (isHidden)
        Invoke("WaitForCoverBox", CoverLandSeconds);
    else
        PlayEffect(coverBoxParticle.Get());
}

void Spikes::WaitForCoverBox() {
    RequestHaptic(*this, HapticKind::HeavyImpact);
    PlayEffect(coverBoxParticle.Get());
}

// Entering counts, not standing: spikes uncovered under the character wait for its next step in.
void Spikes::OnTriggerEnter(SceneObject& other) {
    if (other.tag != "Player" || isHidden || hasTriggered) return;
    PlayEffect(spikeParticle.Get());
    hasTriggered = true;
    // The animator is enabled before the trigger is set, so a disabled one can still play the
    // strike.
    if (thisAnim) {
        thisAnim->SetEnabled(true);
        thisAnim->SetTrigger("SpikeTrigger");
    }
    PlaySound("spikes");
    FatalContact(*this, LossCause, HapticKind::Failure);
}

void Spikes::GameOver() {
    ReloadLevel();
}

}  // namespace stepstone
