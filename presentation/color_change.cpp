#include "presentation/color_change.h"

void ColorChange::DescribeFields(vt::FieldTable<ColorChange>& t) {
    t.Field("morningStyle", &ColorChange::morningStyle);
    t.Field("dawnStyle", &ColorChange::dawnStyle);
    t.Field("nightStyle", &ColorChange::nightStyle);
}
VT_REGISTER(ColorChange, 0)
