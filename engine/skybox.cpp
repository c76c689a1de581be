/*
 * Describes the component's one field, its material, and registers the class.
 */
#include "engine/skybox.h"

#include "engine/mesh_renderer.h"

namespace vt {

void Skybox::DescribeFields(FieldTable<Skybox>& t) { t.Field("material", &Skybox::material); }
VT_REGISTER(Skybox, 0)

}  // namespace vt
