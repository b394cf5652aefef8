// Stepwise routines and timed calls by operation name, at time scales 0, 1 and 10.

#include <gtest/gtest.h>

#include <cmath>

#include "tests/RuntimeFixture.h"

namespace stepstone::test {
namespace {

// A probe whose public counters record how far its routines and timed calls have come, so tests
// can compare them with the frames run.
class Waiter final : public Behaviour {
    STEPSTONE_COMPONENT(Waiter)
  public:
    static void Reflect(ClassBuilder<Waiter>& c) {
        c.Operation("Ring", &Waiter::Ring);
        c.Operation("Tick", &Waiter::Tick);
        // Registered although a timed call cannot supply its argument, so a test can tell this
        // refusal from that of an unknown name.
        c.Operation("WithArgument", &Waiter::WithArgument);
    }
    int rings = 0, ticks = 0, steps = 0;
    // Stays at -1 until a wait has ended, which is also how ScaleCase expresses a wait that never
    // ends within the run.
    double doneAtFrame = -1;
    std::vector<std::string> order;

    void Ring() { ++rings; }
    void Tick() { ++ticks; }
    void WithArgument(int) {}

    Routine WaitScaled(float seconds) {
        co_await WaitSeconds{seconds};
        doneAtFrame = static_cast<double>(GetWorld().time.frameCount);
    }
    Routine WaitReal(float seconds) {
        co_await WaitRealSeconds{seconds};
        doneAtFrame = static_cast<double>(GetWorld().time.frameCount);
    }
    // Has no end of its own: it runs until it is stopped or its owner is deactivated or destroyed.
    Routine CountFrames() {
        while (true) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine Inner() {
        order.push_back("inner start");
        co_await WaitSeconds{0.1f};
        order.push_back("inner end");
    }
    Routine Outer() {
        order.push_back("outer start");
        // Inner starts at once within this statement, and Outer resumes only after Inner has run
        // to its end.
        co_await Inner();
        order.push_back("outer end");
    }
    Routine StopsItself() {
        ++steps;
        co_await NextFrame{};
        ++steps;
        // The body carries on to its next co_await even though its own routine has just been
        // stopped, so the routine's state must stay alive until it suspends there.
        StopAllRoutines();
        co_await NextFrame{};
        ++steps;  // never reached
    }
};

class RoutineTest : public RuntimeTest {
  protected:
    RoutineTest() {
        // The type is registered before the component is made, and timed calls find its operations
        // by name through this registry.
        world.types.Add<Waiter>();
        waiter = world.CreateObject("Waiter")->AddComponent<Waiter>();
    }
    Waiter* waiter;
};

struct ScaleCase {
    float timeScale;
    float waitSeconds;
    int expectedFrame;  // -1: never within the run
};

TEST_F(RoutineTest, ScaledWaitsFollowTheTimeScale) {
    // Frames of 1/64 s keep the clock exact. A wait ends in the first frame whose game clock reaches it,
    // and always lasts into a later frame.
    for (const ScaleCase c :
         {ScaleCase{1, 1.0f, 64}, ScaleCase{10, 1.0f, 7}, ScaleCase{0, 0.1f, -1}, ScaleCase{1, 0.0f, 1}}) {
        // Each case has its own world, so the frame count starts afresh and can be compared
        // directly.
        World w(WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("scale")});
        w.logSink = nullptr;
        w.types.Add<Waiter>();
        Waiter* wt = w.CreateObject("W")->AddComponent<Waiter>();
        w.time.timeScale = c.timeScale;
        wt->StartRoutine(wt->WaitScaled(c.waitSeconds));
        for (int i = 0; i < 200; ++i) w.Step(1.0f / 64);
        EXPECT_EQ(wt->doneAtFrame, c.expectedFrame)
            << "time scale " << c.timeScale << ", wait " << c.waitSeconds;
    }
}

TEST_F(RoutineTest, RealTimeWaitsIgnoreTheTimeScale) {
    for (float scale : {0.0f, 1.0f, 10.0f}) {
        World w(WorldConfig{std::filesystem::path(STEPSTONE_TEST_DATA) / "runtime", FreshFolder("real")});
        w.logSink = nullptr;
        w.types.Add<Waiter>();
        Waiter* wt = w.CreateObject("W")->AddComponent<Waiter>();
        w.time.timeScale = scale;
        wt->StartRoutine(wt->WaitReal(0.5f));
        for (int i = 0; i < 100; ++i) w.Step(1.0f / 64);
        // 0.5 s at 64 frames a second is 32 frames, the same even when game time stands still.
        EXPECT_EQ(wt->doneAtFrame, 32) << "time scale " << scale;
    }
}

TEST_F(RoutineTest, NextFrameStepsOncePerFrameAndStopsOnRequest) {
    // The first step is counted inside StartRoutine, before any frame has run; three frames then
    // bring the count to 4.
    const RoutineId id = waiter->StartRoutine(waiter->CountFrames());
    EXPECT_EQ(waiter->steps, 1) << "a routine runs at once up to its first wait";
    Frames(3);
    EXPECT_EQ(waiter->steps, 4);
    waiter->StopRoutine(id);
    Frames(3);
    EXPECT_EQ(waiter->steps, 4);
}

TEST_F(RoutineTest, AwaitingARoutineContinuesWhenItEnds) {
    waiter->StartRoutine(waiter->Outer());
    Frames(10);
    const std::vector<std::string> expected = {"outer start", "inner start", "inner end", "outer end"};
    EXPECT_EQ(waiter->order, expected);
}

TEST_F(RoutineTest, StoppingTheOuterRoutineStopsTheInnerOne) {
    waiter->StartRoutine(waiter->Outer());
    // Outer is waiting on Inner at this point, so both have recorded their start; if Inner's wait
    // survived, "inner end" would follow within the ten frames.
    waiter->StopAllRoutines();
    Frames(10);
    EXPECT_EQ(waiter->order, (std::vector<std::string>{"outer start", "inner start"}));
}

TEST_F(RoutineTest, ARoutineMayStopItselfSafely) {
    waiter->StartRoutine(waiter->StopsItself());
    Frames(5);
    EXPECT_EQ(waiter->steps, 2);
}

TEST_F(RoutineTest, DeactivationAndDestructionEndRoutinesAndTimedCalls) {
    waiter->StartRoutine(waiter->CountFrames());
    waiter->Invoke("Ring", 0.1f);
    // Switching off and straight back on, with no frame between, is already enough to end both.
    // Reactivation does not resume them, so the count stays at the step taken when the routine
    // started.
    waiter->Owner().SetActive(false);
    waiter->Owner().SetActive(true);
    Frames(20);
    EXPECT_EQ(waiter->steps, 1);
    EXPECT_EQ(waiter->rings, 0);

    waiter->StartRoutine(waiter->CountFrames());
    // The routine is still waiting when its owner goes. After these frames the waiter pointer is
    // dangling and must not be used.
    world.Destroy(&waiter->Owner());
    Frames(2);  // would use freed memory under the sanitizers if the routine outlived its owner
    EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(RoutineTest, TimedCallsCancelAndRescheduleByName) {
    waiter->Invoke("Ring", 0.5f);
    EXPECT_TRUE(waiter->IsInvoking("Ring"));
    Frames(20);
    waiter->CancelInvoke("Ring");  // re-scheduling: cancel, then schedule again from now
    waiter->Invoke("Ring", 0.5f);
    Frames(25);
    // 45 frames have passed since the first Invoke, more than the 31 after which the second one is
    // seen to ring, so an uncancelled first call would have counted here.
    EXPECT_EQ(waiter->rings, 0) << "the first call was cancelled, the second is not due yet";
    Frames(6);
    EXPECT_EQ(waiter->rings, 1);
    EXPECT_FALSE(waiter->IsInvoking("Ring"));
}

TEST_F(RoutineTest, RepeatingCallsKeepTheirPeriodAtEveryTimeScale) {
    waiter->InvokeRepeating("Tick", 0, 0.25f);
    Frames(64, 1.0f / 64);  // one second: at 0, 0.25, 0.5, 0.75 and 1
    EXPECT_EQ(waiter->ticks, 5);
    world.time.timeScale = 10;
    Frames(64, 1.0f / 64);  // ten more seconds of game time
    // Ten seconds at a period of 0.25 add 40 ticks. Due times follow the schedule and not the
    // frame that ticked: frames are now 0.15625 s of game time, so counting each period from the
    // last tick would tick every second frame and add just 32.
    EXPECT_EQ(waiter->ticks, 45);
    world.time.timeScale = 0;
    Frames(64, 1.0f / 64);
    EXPECT_EQ(waiter->ticks, 45);
    waiter->CancelInvoke();
    // The clock runs again, so the unchanged count shows the cancelling and not the scale of 0.
    world.time.timeScale = 1;
    Frames(64, 1.0f / 64);
    EXPECT_EQ(waiter->ticks, 45);
}

TEST_F(RoutineTest, TimedCallsNeedARegisteredOperationWithoutArgument) {
    waiter->Invoke("NoSuchThing", 0);
    waiter->Invoke("WithArgument", 0);
    // Both calls are refused as they are made: the errors are there without a frame having run,
    // and nothing is scheduled.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Waiter has no registered operation 'NoSuchThing'"), std::string::npos)
        << errors[0];
    EXPECT_FALSE(waiter->IsInvoking("NoSuchThing"));
}

}  // namespace
}  // namespace stepstone::test
