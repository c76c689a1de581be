/*
 * BlueChangeColor paints whatever rendererA holds, so GetRendererComponent has to run first; when
 * no renderer is found, nothing is painted.
 */
#include "presentation/cloud.h"

#include "engine/mesh_renderer.h"
#include "engine/object.h"

void Cloud::DescribeFields(vt::FieldTable<Cloud>& t) { t.Field("rendererA", &Cloud::rendererA); }
VT_REGISTER(Cloud, 0)

void Cloud::GetRendererComponent() { rendererA = object().Get<vt::MeshRenderer>(); }

void Cloud::BlueChangeColor() {
    if (vt::MeshRenderer* r = rendererA.get()) r->color = vt::Color{0, 0, 1, 1};
}
