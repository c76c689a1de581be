#pragma once
// A drifting cloud group: gives every renderer of the group one material at
// creation, then moves along the direction of the shared cloud model.

#include <vector>

#include "engine/component.h"
#include "engine/fields.h"

namespace vt {
class MeshRenderer;
class Material;
}  // namespace vt

class CloudMother : public vt::Behaviour {
    VT_CLASS(CloudMother)
public:
    float cubeSpeed = 0;  // units per second
    std::vector<vt::Ref<vt::MeshRenderer>> renderers;  // taken at creation
    vt::Material* rendererMaterials = nullptr;

    void GetAllChildRenderers();
    void MaterailChanged();
    void CloudMovement();

    void OnCreate() override;
    void OnFrame() override { CloudMovement(); }

    static void DescribeFields(vt::FieldTable<CloudMother>& t);
};
