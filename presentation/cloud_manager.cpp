/*
 * Translates the scene's cloudModel choice into three process-wide flags, which CloudMother reads
 * to pick its drift direction.
 */
#include "presentation/cloud_manager.h"

#include "engine/dump_sections.h"
#include "engine/process_state.h"

void CloudManager::CloudModel::DescribeFields(vt::FieldTable<CloudModel>& t) {
    t.Field("modelA", &CloudModel::modelA);
    t.Field("modelB", &CloudModel::modelB);
    t.Field("modelC", &CloudModel::modelC);
}

void CloudManager::DescribeFields(vt::FieldTable<CloudManager>& t) { t.Field("cloudModel", &CloudManager::cloudModel); }
VT_REGISTER(CloudManager, 0)
VT_PROCESS_STATE_RESET([] {
    CloudManager::modelACondition = false;
    CloudManager::modelBCondition = false;
    CloudManager::modelCCondition = false;
})

void CloudManager::CloudModelDefinition() {
    // Each branch writes all three flags, so a choice left by an earlier load is cleared. With
    // modelA and modelC both ticked, only modelACondition ends up true.
    if (cloudModel.modelA) {
        modelACondition = true;
        modelBCondition = false;
        modelCCondition = false;
    } else if (cloudModel.modelB) {
        modelACondition = false;
        modelBCondition = true;
        modelCCondition = false;
    } else if (cloudModel.modelC) {
        modelACondition = false;
        modelBCondition = false;
        modelCCondition = true;
    }
}
