#pragma once
// Chooses the cloud drift model shared by every cloud group: the scene's
// choice is copied into process-wide flags each frame (model A wins over B,
// B over C); with no choice the flags of earlier loads stay.

#include "engine/component.h"
#include "engine/fields.h"

class CloudManager : public vt::Behaviour {
    VT_CLASS(CloudManager)
public:
    struct CloudModel {
        bool modelA = false;
        bool modelB = false;
        bool modelC = false;
        static void DescribeFields(vt::FieldTable<CloudModel>& t);
    };

    static inline bool modelACondition = false;  // drift toward -z
    static inline bool modelBCondition = false;  // drift toward +x
    static inline bool modelCCondition = false;  // drift toward -x
    CloudModel cloudModel;

    void CloudModelDefinition();
    void OnFrame() override { CloudModelDefinition(); }

    static void DescribeFields(vt::FieldTable<CloudManager>& t);
};
