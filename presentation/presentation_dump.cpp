// The presentation section of the headless dump: the shared cloud-model
// flags and which music objects are kept.

#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "presentation/cloud_manager.h"
#include "presentation/music_keep_alive.h"

VT_DUMP_SECTION("presentation", [](vt::Engine& e) {
    vt::Json kept = vt::Json::object();
    // A generic lambda, because the two kept kinds are separate types. With no instance it gives a
    // default Json value in place of the name and index.
    auto describe = [](auto* instance) {
        return instance ? vt::Json{{"object", instance->object().name}, {"creationIndex", instance->object().creationIndex}}
                        : vt::Json();
    };
    kept["Singleton"] = describe(Singleton::Instance());
    kept["Singleton2"] = describe(Singleton2::Instance());
    int coins = 0;
    // A coin waiting to be destroyed can still be found by its tag, so it adds 0: three found with
    // one pending count as 2.
    for (vt::Object* o : e.FindAllByTag("coin")) coins += o->destroyPending() ? 0 : 1;
    return vt::Json{{"modelACondition", CloudManager::modelACondition},
                    {"modelBCondition", CloudManager::modelBCondition},
                    {"modelCCondition", CloudManager::modelCCondition},
                    {"keptMusic", kept},
                    {"coins", coins}};
})
