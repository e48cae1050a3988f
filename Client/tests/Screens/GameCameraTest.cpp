/*
 * Drives a GameCamera frame by frame with hand-made ship movements and checks both the pose it
 * reports and what it does to its view. The view is a RecordingView that writes each call into a
 * ViewRecord, so no render engine is needed. A test attaches a view, feeds update() with a frame
 * time and a movement, raises events such as onFallen() or onDead(), then compares the record with
 * numbers worked out by hand. The order of calls matters: the first update jumps to the chase
 * pose, while later ones depend on the mode, the look-back flag and any freeze still running.
 */
#include <map>
#include <memory>
#include <string>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "Movement.h"
#include "Screens/GameCamera.h"
#include "Screens/ICameraView.h"

namespace
{
// What the chase camera did to its engine camera and viewport.
struct ViewRecord
{
    // Names in the order they were added, which the map of switches below cannot show.
    std::vector<std::string> chain;
    // A name has an entry here only once it has been added. Reading a missing name with [] also
    // gives false, so "disabled" proves something only together with the chain.
    std::map<std::string, bool> enabled;
    // Starts with every bit set, so a test can tell that the camera has not yet narrowed the mask.
    unsigned mask = 0xFFFFFFFF;
    float nearClip = 0.0f;
    // Counts pose writes. A frozen camera must not write at all, and comparing positions alone
    // would miss a rewrite of the same pose.
    int poses = 0;
    glm::vec3 position{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
};

// Passes everything on to a record owned by the test. The camera owns the view, so the test keeps
// the record to look into, and the record must live for as long as the camera still calls the
// view.
class RecordingView : public ICameraView
{
public:
    explicit RecordingView(ViewRecord& record) : record(record) {}
    void setNearClipDistance(float distance) override { record.nearClip = distance; }
    void addCompositor(const std::string& name) override
    {
        record.chain.push_back(name);
        record.enabled[name] = false;
    }
    void setCompositorEnabled(const std::string& name, bool enabled) override
    {
        // A fatal assertion leaves only this function, so an effect that was never added gets no
        // entry and the calling test goes on.
        ASSERT_TRUE(record.enabled.count(name)) << name << " switched before it was added";
        record.enabled[name] = enabled;
    }
    void setVisibilityMask(unsigned mask) override { record.mask = mask; }
    void setPose(const glm::vec3& position, const glm::quat& orientation) override
    {
        ++record.poses;
        record.position = position;
        record.orientation = orientation;
    }

private:
    ViewRecord& record;
};

// Builds the movement of one frame. The speed goes in along the x axis whatever the orientation;
// the turned cases use speed 0, so the two never disagree.
Movement at(const glm::vec3& position, float speed = 0.0f, const glm::quat& orientation = glm::quat(1, 0, 0, 0))
{
    Movement movement(position, glm::vec3(speed, 0.0f, 0.0f), 0.0f);
    movement.orientation = orientation;
    return movement;
}

// Where the camera looks: its -z axis in the world.
glm::vec3 viewDirection(const glm::quat& orientation)
{
    return orientation * glm::vec3(0.0f, 0.0f, -1.0f);
}

// Compares each axis on its own with an absolute tolerance of 1e-4, so a failure names the axis
// that is off.
void expectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// The record is declared before the camera, so it is built first and destroyed last, and the view
// inside the camera never refers to a dead record.
struct Fixture
{
    Fixture() { camera.attach(std::make_unique<RecordingView>(record)); }
    ViewRecord record;
    GameCamera camera;
};

// A quarter turn about +y carries the ship's +x nose to -z. The chase offset (-15, 4, 0) becomes
// (0, 4, 15), so a ship at (0, 0, -10) is chased from (0, 4, 5).
const glm::quat facingMinusZ = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
}  // namespace

// Attaching alone must do this, before any update.
TEST(GameCamera, AttachAddsTheFateEffectsDisabledAndSetsTheNearClip)
{
    Fixture f;
    EXPECT_EQ(f.record.chain, (std::vector<std::string>{"Fallen", "Gaussian Blur"}));
    EXPECT_FALSE(f.record.enabled["Fallen"]);
    EXPECT_FALSE(f.record.enabled["Gaussian Blur"]);
    EXPECT_FLOAT_EQ(f.record.nearClip, 5.0f);
}

// The first update lands on the chase pose; the second follows the rule
// of the mode from there. Expected positions worked out by hand:
// chase = P + R (-15, 4, 0), smoothing share = min(1, dt (speed / 500 x 20 + 4)).
TEST(GameCamera, FollowsTheShipInEachModeOverATableOfMoves)
{
    // One move: a first update at start with speed 0, then a second at next with the given speed
    // and frame time. The rotation is the same in both.
    struct Case
    {
        const char* what;
        int mode;
        bool lookingBack;
        glm::vec3 start;
        glm::quat rotation;
        glm::vec3 next;
        float speed;
        float dt;
        glm::vec3 expected;
        // Need not have length 1, as it is normalised before the comparison.
        glm::vec3 looking;  // the view direction, unnormalised
    };
    const glm::quat identity(1, 0, 0, 0);
    // In the first row the camera goes from -15 towards -5 with a share of 0.1 x 4 = 0.4, which
    // gives -11. At speed 500 the share is 0.01 x (20 + 4) = 0.24, which gives -12.6. The view
    // (40, -4, 0) is the same for all three camera positions of the unturned forward rows, so it
    // follows the ship's rotation and not the lag. Looking back mirrors the offset along the ship:
    // 10 + 15 = 25 for the chase modes, 10 - 5 = 5 for the nose view.
    const Case cases[] = {
        {"mode 0 at rest closes 4 dt of the gap", 0, false, {0, 0, 0}, identity, {10, 0, 0}, 0, 0.1f, {-11, 4, 0},
         {40, -4, 0}},
        {"mode 0 at 500 closes 24 dt", 0, false, {0, 0, 0}, identity, {10, 0, 0}, 500, 0.01f, {-12.6f, 4, 0},
         {40, -4, 0}},
        {"mode 0 after a long frame lands on the chase point", 0, false, {0, 0, 0}, identity, {10, 0, 0}, 0, 1.0f,
         {-5, 4, 0}, {40, -4, 0}},
        {"mode 0 at speed after a long frame does not overshoot", 0, false, {0, 0, 0}, identity, {10, 0, 0}, 500,
         0.5f, {-5, 4, 0}, {40, -4, 0}},
        {"mode 0 turned: the chase point is behind the ship", 0, false, {0, 0, 0}, facingMinusZ, {0, 0, -10}, 0,
         0.25f, {0, 4, 5}, {0, -4, -40}},
        {"mode 0 looking back jumps in front", 0, true, {0, 0, 0}, identity, {10, 0, 0}, 0, 0.1f, {25, 4, 0},
         {-1, 0, 0}},
        {"nose view", 1, false, {0, 0, 0}, identity, {10, 0, 0}, 0, 0.1f, {15, 1.4f, 0}, {1, 0, 0}},
        {"nose view looking back", 1, true, {0, 0, 0}, identity, {10, 0, 0}, 0, 0.1f, {5, 1.4f, 0}, {-1, 0, 0}},
        {"nose view turned", 1, false, {0, 0, 0}, facingMinusZ, {0, 0, -10}, 0, 0.1f, {0, 1.4f, -15}, {0, 0, -1}},
        {"fixed chase", 2, false, {0, 0, 0}, identity, {10, 0, 0}, 0, 0.1f, {-5, 4, 0}, {1, 0, 0}},
        {"fixed chase looking back", 2, true, {0, 0, 0}, identity, {10, 0, 0}, 0, 0.1f, {25, 4, 0}, {-1, 0, 0}},
    };
    for (const Case& c : cases)
    {
        Fixture f;
        // A new camera starts in mode 0, so the number of steps equals the mode.
        for (int i = 0; i < c.mode; ++i)
            f.camera.nextMode();
        // The first update goes to the chase pose in the nose view too, which is why one expected
        // position serves all rows.
        f.camera.update(0.016f, at(c.start, 0.0f, c.rotation));
        expectNear(f.camera.getPosition(), c.start + c.rotation * glm::vec3(-15, 4, 0),
                   std::string(c.what) + ": first update snaps");
        // Set only after the first update, so that the snap is checked looking forward in each
        // row.
        f.camera.setLookingBack(c.lookingBack);
        f.camera.update(c.dt, at(c.next, c.speed, c.rotation));
        expectNear(f.camera.getPosition(), c.expected, c.what);
        expectNear(viewDirection(f.camera.getOrientation()), glm::normalize(c.looking), std::string(c.what) + " (view)");
        // The camera's own getters could be right while the view was never told, so the recorded
        // position is compared as well.
        expectNear(f.record.position, c.expected, std::string(c.what) + " (engine camera)");
    }
}

TEST(GameCamera, SmoothingShareIsClampedToOne)
{
    struct Case
    {
        float dt, speed, share;
    };
    // Speed 250 gives 0.02 x (10 + 4) = 0.28. A frame of 0.25 s at rest reaches exactly 1, and 0.1
    // s at speed 1000 would be 4.4 without the limit. A frame of no length moves nothing.
    for (const Case& c : {Case{0.1f, 0, 0.4f}, Case{0.01f, 500, 0.24f}, Case{0.02f, 250, 0.28f}, Case{0.25f, 0, 1.0f},
                          Case{2.0f, 0, 1.0f}, Case{0.1f, 1000, 1.0f}, Case{0.0f, 500, 0.0f}})
        EXPECT_NEAR(GameCamera::smoothing(c.dt, c.speed), c.share, 1e-6f) << c.dt << " s at " << c.speed;
}

// Three steps lead back to mode 0, which the second half needs because it is the mode that
// smooths.
TEST(GameCamera, ModesCycleAndLookingBackReturnsToSmoothing)
{
    Fixture f;
    EXPECT_EQ(f.camera.getMode(), 0);
    f.camera.nextMode();
    EXPECT_EQ(f.camera.getMode(), 1);
    f.camera.nextMode();
    EXPECT_EQ(f.camera.getMode(), 2);
    f.camera.nextMode();
    EXPECT_EQ(f.camera.getMode(), 0);

    f.camera.update(0.1f, at({0, 0, 0}));
    f.camera.setLookingBack(true);
    f.camera.update(0.1f, at({0, 0, 0}));
    expectNear(f.camera.getPosition(), {15, 4, 0}, "looking back");
    f.camera.setLookingBack(false);
    f.camera.update(0.1f, at({0, 0, 0}));
    // From (15, 4, 0) 0.4 of the way to (-15, 4, 0).
    expectNear(f.camera.getPosition(), {3, 4, 0}, "released: smoothing again");
}

// The fall freezes the pose for 0.5 s of frame time.
TEST(GameCamera, AFallFreezesHalfASecondBehindTheFallenEffectThenSnaps)
{
    Fixture f;
    // Uses up the snap of the first update, so the snap at the end can only come from the fall.
    f.camera.update(0.1f, at({0, 0, 0}));
    f.camera.onFallen();
    EXPECT_TRUE(f.record.enabled["Fallen"]);
    // Taken after onFallen(), so only writes made by the frozen updates would raise the count.
    const int poses = f.record.poses;
    for (int i = 0; i < 3; ++i)  // 0.5 -> 0.3 -> 0.1 -> -0.1: frozen for three frames
        f.camera.update(0.2f, at({100, 0, 0}));
    EXPECT_EQ(f.record.poses, poses);
    expectNear(f.camera.getPosition(), {-15, 4, 0}, "frozen");
    EXPECT_TRUE(f.record.enabled["Fallen"]);

    // The timer is already below zero here, and this is the first frame that acts on it: the
    // effect goes off and the camera moves again. Smoothing would have closed 0.2 x 4 = 0.8 of the
    // way from -15 to 85 and stopped at 65.
    f.camera.update(0.2f, at({100, 0, 0}));
    EXPECT_FALSE(f.record.enabled["Fallen"]);
    expectNear(f.camera.getPosition(), {85, 4, 0}, "snapped to the chase pose, not smoothed");
}

// The first fall has 0.5 - 0.4 = 0.1 s left. The second sets the timer back to 0.5 and does not
// add to the rest.
TEST(GameCamera, AFallDuringAFreezeRestartsIt)
{
    Fixture f;
    f.camera.onFallen();
    f.camera.update(0.4f, at({0, 0, 0}));
    f.camera.onFallen();
    EXPECT_FLOAT_EQ(f.camera.getFreezeTimer(), 0.5f);
}

// Unlike a fall, a repeated death leaves the timer alone, so repeated calls cannot hold off the
// dead picture.
TEST(GameCamera, DeathFreezesTwoSecondsThenShowsOnlyTheDeadPicture)
{
    Fixture f;
    f.camera.update(0.1f, at({0, 0, 0}));
    f.camera.onDead();
    EXPECT_TRUE(f.record.enabled["Fallen"]);
    f.camera.update(1.5f, at({50, 0, 0}));
    f.camera.onDead();  // again: the freeze is not restarted
    EXPECT_FLOAT_EQ(f.camera.getFreezeTimer(), 0.5f);
    // Takes the timer from 0.5 to -0.1. The frame in which it runs out still counts as frozen, so
    // the mask is untouched until the next update.
    f.camera.update(0.6f, at({50, 0, 0}));
    EXPECT_EQ(f.record.mask, 0xFFFFFFFFu) << "still frozen";

    f.camera.update(0.1f, at({50, 0, 0}));
    EXPECT_EQ(f.record.mask, 32u);
    // The dead camera has a fixed place in the world: the ship is at x = 50 and has no influence
    // on it.
    expectNear(f.camera.getPosition(), {-17, 0, 0}, "dead camera");
    expectNear(viewDirection(f.camera.getOrientation()), {1, 0, 0}, "looks at the origin");
    EXPECT_TRUE(f.record.enabled["Fallen"]);
}

// The second onFinished() must change nothing. The blur does not stop the chase: 0.4 of the way
// from -15 to -5 is -11.
TEST(GameCamera, FinishBlursTheViewAndKeepsFollowing)
{
    Fixture f;
    f.camera.update(0.1f, at({0, 0, 0}));
    f.camera.onFinished();
    f.camera.onFinished();
    EXPECT_TRUE(f.record.enabled["Gaussian Blur"]);
    f.camera.update(0.1f, at({10, 0, 0}));
    expectNear(f.camera.getPosition(), {-11, 4, 0}, "still chasing");
}

// Attaches three views in turn to one camera. Each gets a fresh record, so whatever it holds was
// set by attach() itself or by later updates, not left over from the view before.
TEST(GameCamera, ANewViewportShowsTheStateOfTheOldOne)
{
    GameCamera camera;
    ViewRecord first;
    camera.attach(std::make_unique<RecordingView>(first));
    camera.update(0.1f, at({0, 0, 0}));
    camera.onDead();
    camera.onFinished();

    ViewRecord during;
    camera.attach(std::make_unique<RecordingView>(during));
    EXPECT_TRUE(during.enabled["Fallen"]) << "re-attached during the death freeze";
    EXPECT_TRUE(during.enabled["Gaussian Blur"]);
    // The 2.5 s frame uses up the 2 s freeze but is still frozen itself; the short one after it
    // switches to the dead picture.
    camera.update(2.5f, at({0, 0, 0}));
    camera.update(0.1f, at({0, 0, 0}));
    EXPECT_EQ(during.mask, 32u);

    // No update follows this attach, so the mask has to be handed over by attach() alone.
    ViewRecord after;
    camera.attach(std::make_unique<RecordingView>(after));
    EXPECT_EQ(after.mask, 32u) << "re-attached after the freeze";
    EXPECT_FALSE(after.enabled["Fallen"]);
}
