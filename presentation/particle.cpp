/*
 * Turns and lowers its object a little every frame; LimitDown is offered as an operation.
 */
#include "presentation/particle.h"

#include "engine/engine.h"

void Particle::DescribeFields(vt::FieldTable<Particle>& t) {
    t.Field("speed", &Particle::speed);
    t.Operation("LimitDown", &Particle::LimitDown);
}
VT_REGISTER(Particle, 0)

void Particle::TranslateDown() {
    object().Rotate({0, 0, speed});
    // At speed 2, a 0.02 s frame drops 0.04.
    object().Translate({0, -speed * static_cast<float>(vt::Dt()), 0});
}

void Particle::LimitDown() {
    if (object().Position().y <= -100) engine().Destroy(&object());
}
