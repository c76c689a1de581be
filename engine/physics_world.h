#pragma once
// The contact world: finds which contact volumes overlap after each fixed
// step (exact tests on Bullet's shapes) and reports begins and stays. The
// engine delivers them after the step; physics never calls game code.

#include <memory>
#include <vector>

namespace vt {

class ContactVolume;
class Body;

struct ContactEvent {
    ContactVolume* self = nullptr;   // the events go to behaviours on self's object
    ContactVolume* other = nullptr;
    bool begin = false;              // first step of the contact; otherwise a stay
};

class PhysicsWorld {
public:
    PhysicsWorld();
    ~PhysicsWorld();

    void AddVolume(ContactVolume* volume);
    void RemoveVolume(ContactVolume* volume);
    void AddBody(Body* body);
    void RemoveBody(Body* body);
    // The volume stopped taking effect (disabled, or its object went
    // inactive): its contacts end now, so it begins afresh when it is back.
    void VolumeSwitchedOff(ContactVolume* volume);

    // One fixed step: integrate the bodies, then detect contacts. Pairs are
    // tested only where at least one volume sits on a body's object or below
    // it, and never two volumes of the same body. A pair's first overlapping
    // step gives a begin, every later step it still overlaps a stay; each
    // volume of the pair gets its own event. Events come out in a fixed order:
    // pairs by the creation order of their earlier, then their later volume;
    // within a pair the earlier volume's event first.
    void Step(float fixedDt, std::vector<ContactEvent>& out);

    // Volumes currently in the collision world (for tests and the dump).
    size_t testedVolumes() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
