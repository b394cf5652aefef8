#pragma once
// A coloured object the character carries to a receptacle of its colour: picked up and put down from
// the HUD's grab and release buttons. Green objects are round and blue ones square, in the world and on
// the HUD's held-object picture, so the match never rests on the hue alone.

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace stepstone {

class Animator;
class ObjectChecker;
class ParticleEffect;

class ObjectGrabber final : public Behaviour {
    STEPSTONE_COMPONENT(ObjectGrabber)
  public:
    enum class ObjectType { GREEN = 0, BLUE = 1 };
    static void Reflect(ClassBuilder<ObjectGrabber>& c);

    static constexpr Vec3 PlacedAbove{0, 1.5f, 0};  // where it floats over its receptacle

    ObjectType objectType = ObjectType::GREEN;
    bool isGrabbed = false;
    bool isReleased = false;
    Ref<Animator> thisAnim;
    Ref<ObjectChecker> objectChecker;
    Ref<ParticleEffect> pickUpParticle;
    Color objectColor;

    void GrabObject();
    void ReleaseObject();
    bool Matches(const ObjectChecker& checker) const;

    void Awake() override;
    void Start() override;
    void OnTriggerEnter(SceneObject& other) override;
    void OnTriggerExit(SceneObject& other) override;
};

}  // namespace stepstone
