/*
 * Offers the three style flags and the colour option as loadable fields, and on the first frame
 * sets the mesh renderer's colour to opaque blue if the option is on.
 */
#include "presentation/color_change.h"

#include "engine/mesh_renderer.h"
#include "engine/object.h"

void ColorChange::ChangeMaterialColor::DescribeFields(vt::FieldTable<ChangeMaterialColor>& t) {
    t.Field("changeColorMode", &ChangeMaterialColor::changeColorMode);
}

void ColorChange::DescribeFields(vt::FieldTable<ColorChange>& t) {
    t.Field("morningStyle", &ColorChange::morningStyle);
    t.Field("dawnStyle", &ColorChange::dawnStyle);
    t.Field("nightStyle", &ColorChange::nightStyle);
    t.Field("changeMaterialColor", &ColorChange::changeMaterialColor);
}
VT_REGISTER(ColorChange, 0)

void ColorChange::ChangeMaterial() {
    if (!changeMaterialColor.changeColorMode) return;
    // An object without a mesh renderer is left as it is.
    if (auto* r = object().Get<vt::MeshRenderer>()) r->color = vt::Color{0, 0, 1, 1};
}
