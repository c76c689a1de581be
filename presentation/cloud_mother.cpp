/*
 * Prepares a cloud group once and then moves it as a whole. At creation the renderers are
 * collected first, because the material pass walks that list; after that each frame only shifts
 * the group's own object, in the direction CloudManager's flags give.
 */
#include "presentation/cloud_mother.h"

#include "engine/engine.h"
#include "engine/mesh_renderer.h"
#include "presentation/cloud_manager.h"

void CloudMother::DescribeFields(vt::FieldTable<CloudMother>& t) {
    t.Field("cubeSpeed", &CloudMother::cubeSpeed);
    t.Field("renderers", &CloudMother::renderers);
    t.Field("rendererMaterials", &CloudMother::rendererMaterials);
}
VT_REGISTER(CloudMother, 0)

void CloudMother::OnCreate() {
    GetAllChildRenderers();
    MaterailChanged();
}

void CloudMother::GetAllChildRenderers() {
    std::vector<vt::MeshRenderer*> found;
    object().GetAllInChildren(found, false);  // the object and its active children
    renderers.assign(found.begin(), found.end());
}

void CloudMother::MaterailChanged() {
    for (auto& r : renderers) {
        vt::MeshRenderer* renderer = r.get();
        if (!renderer) continue;
        renderer->material = rendererMaterials;
        // A null material is still assigned above, but the renderer then keeps its colour.
        if (rendererMaterials) renderer->color = rendererMaterials->color;
    }
}

// With no flag set the direction stays zero and the group stands still. A cubeSpeed of 2 and a
// frame of 0.02 s give a shift of 0.04 units.
void CloudMother::CloudMovement() {
    vt::Vec3 direction(0);
    if (CloudManager::modelACondition)
        direction = {0, 0, -1};
    else if (CloudManager::modelBCondition)
        direction = {1, 0, 0};
    else if (CloudManager::modelCCondition)
        direction = {-1, 0, 0};
    object().Translate(direction * (cubeSpeed * static_cast<float>(vt::Dt())));
}
