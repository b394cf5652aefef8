/*
 * Registers links and steps under string names, so that they can be called by name as the camera
 * flies. Steps that work through a link do nothing while it is empty. EnableRotateAround hands
 * over from the camera's own animator to the orbit component, so that animator drives nothing
 * after it.
 */
#include "player/CameraOutro.h"

#include "platform/animation/Animator.h"
#include "platform/core/World.h"
#include "ui/OutroUI.h"

namespace stepstone {

void PlayerOutro::Reflect(ClassBuilder<PlayerOutro>& c) {
    c.Field("thisAnim", &PlayerOutro::thisAnim);
    c.Operation("EnableAnimation", &PlayerOutro::EnableAnimation);
}

void PlayerOutro::EnableAnimation() {
    if (!thisAnim) return;
    thisAnim->SetEnabled(true);
    thisAnim->SetFloat("Speed", 0);
}

void CameraOutro::Reflect(ClassBuilder<CameraOutro>& c) {
    c.Field("playerOutro", &CameraOutro::playerOutro);
    c.Field("outroUI", &CameraOutro::outroUI);
    c.Field("tempVolume", &CameraOutro::tempVolume);
    c.Field("rotateAroundObject", &CameraOutro::rotateAroundObject);
    c.Operation("TempVolume", &CameraOutro::TempVolume);
    c.Operation("DisableVolume", &CameraOutro::DisableVolume);
    c.Operation("EnablePlayer", &CameraOutro::EnablePlayer);
    c.Operation("EnableUI", &CameraOutro::EnableUI);
    c.Operation("ChangeScene", &CameraOutro::ChangeScene);
    c.Operation("EnableRotateAround", &CameraOutro::EnableRotateAround);
}

void CameraOutro::TempVolume() {
    if (tempVolume) tempVolume->SetTrigger("START");
}

void CameraOutro::DisableVolume() {
    // Switches off the whole object that carries the animator, not just the animator.
    if (tempVolume) tempVolume->Owner().SetActive(false);
}

void CameraOutro::EnablePlayer() {
    if (playerOutro) playerOutro->EnableAnimation();
}

void CameraOutro::EnableUI() {
    if (outroUI) outroUI->EnableUI();
}

void CameraOutro::ChangeScene() {
    World& world = GetWorld();
    // Leads on to the menu from OutroScene only; in another active scene the call does nothing.
    if (world.ActiveSceneName() == "OutroScene") world.LoadScene("MenuScene");
}

void CameraOutro::EnableRotateAround() {
    if (Component* orbit =
            rotateAroundObject ? rotateAroundObject->GetComponent("RotateAroundObject") : nullptr)
        orbit->SetEnabled(true);
    // Runs even when no orbit component was found.
    if (Animator* own = Owner().GetComponent<Animator>()) own->SetEnabled(false);
}

}  // namespace stepstone
