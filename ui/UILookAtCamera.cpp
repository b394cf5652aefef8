/*
 * Copies the main camera's facing after the frame's updates, looking the camera up again while
 * none is held.
 */
#include "ui/UILookAtCamera.h"

#include "platform/core/World.h"
#include "platform/render/Render.h"

namespace stepstone {

void UILookAtCamera::Awake() {
    thisTransform = &Owner();
    cam = GetWorld().MainCamera();
}

void UILookAtCamera::LateUpdate() {
    if (!cam) cam = GetWorld().MainCamera();  // a camera that woke after this object
    if (!cam || !thisTransform) return;
    const SceneObject& eye = cam->Owner();
    // Aiming along the camera's forward, not at its position, keeps labels parallel to the view.
    thisTransform->LookAt(thisTransform->Position() + eye.Forward(), eye.Up());
}

}  // namespace stepstone
