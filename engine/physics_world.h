#pragma once
// The contact world: finds which contact volumes overlap after each fixed
// step (through Bullet's collision world) and reports begins and stays. The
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

    // One fixed step: integrate the bodies, then detect contacts. Pairs are
    // tested only where at least one volume sits on a body's object or below it.
    // Events come out in a fixed order (by the volumes' creation order).
    void Step(float fixedDt, std::vector<ContactEvent>& out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace vt
