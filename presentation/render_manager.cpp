/*
 * Overwrites the engine's ambient ground colour once, with 0 to 255 channel values scaled to
 * fractions.
 */
#include "presentation/render_manager.h"

#include "engine/engine.h"

void RenderManager::DescribeFields(vt::FieldTable<RenderManager>&) {}
VT_REGISTER(RenderManager, 0)

void RenderManager::AmbientColorHD() {
    engine().renderSettings.ambientGround = vt::Color{192 / 255.0f, 124 / 255.0f, 124 / 255.0f, 50 / 255.0f};
}
