/*
 * Adds the runtime's own component classes to a type registry, from rendering and audio to
 * physics, navigation and UI. A new runtime component has to be listed here before it can be found
 * through that registry.
 */
#include "platform/RuntimeTypes.h"

#include "platform/Animator.h"
#include "platform/AudioPlayer.h"
#include "platform/Colliders.h"
#include "platform/GamesServiceScreen.h"
#include "platform/Reflection.h"
#include "platform/NavMeshAgent.h"
#include "platform/NavMeshSurface.h"
#include "platform/Render.h"
#include "platform/Rigidbody.h"
#include "platform/UI.h"

namespace stepstone {

void RegisterRuntimeTypes(TypeRegistry& types) {
    types.Add<MeshRenderer>();
    types.Add<Light>();
    types.Add<Camera>();
    types.Add<LineRenderer>();
    types.Add<ParticleEffect>();
    types.Add<Sprite>();
    types.Add<AudioPlayer>();
    // The abstract Collider is left out because it can't be instantiated; the shapes take over its
    // isTrigger field through Inherit.
    types.Add<BoxCollider>();
    types.Add<SphereCollider>();
    types.Add<CapsuleCollider>();
    types.Add<MeshCollider>();
    types.Add<Rigidbody>();
    types.Add<NavMeshSurface>();
    types.Add<NavMeshAgent>();
    types.Add<Animator>();
    types.Add<UIRect>();
    types.Add<Button>();
    types.Add<Slider>();
    types.Add<Toggle>();
    types.Add<Dropdown>();
    types.Add<Text>();
    types.Add<InputField>();
    types.Add<Image>();
    types.Add<Panel>();
    types.Add<GamesServiceScreen>();
}

}  // namespace stepstone
