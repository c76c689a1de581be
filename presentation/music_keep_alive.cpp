#include "presentation/music_keep_alive.h"

#include "engine/audio_source.h"
#include "engine/dump_sections.h"
#include "engine/engine.h"
#include "engine/process_state.h"
#include "game/manager.h"

namespace {

Manager* FindManager() {
    vt::Object* o = vt::engine().FindByTag("manager");
    return o ? o->Get<Manager>() : nullptr;
}

// The keep-alive check shared by both kinds. `Kind` is Singleton or
// Singleton2; `listener` the controller's field for this kind's source.
template <class Kind>
void KeepAliveCheck(Kind& self, Kind*& instance, vt::ObjectHandle& handle, const char* tag,
                    vt::Ref<vt::AudioSource> Manager::*listener) {
    self.manager = FindManager();
    // an instance from an engine that is gone counts as none
    if (instance && !vt::handles::Resolve(handle)) instance = nullptr;
    if (!instance) {
        instance = &self;
        handle = self.object().handle();
        if (Manager* m = self.manager.get()) m->*listener = self.object().template Get<vt::AudioSource>();
        self.engine().KeepAlive(&self.object());
        return;
    }
    if (instance->object().tag == tag) {
        // switched off at once, so that nothing starts this copy's music
        // before it goes at the end of the frame
        self.object().SetActive(false);
        self.engine().Destroy(&self.object());
    }
}

}  // namespace

void Singleton::DescribeFields(vt::FieldTable<Singleton>& t) { t.Field("manager", &Singleton::manager); }
VT_REGISTER(Singleton, 0)

Singleton* Singleton::Instance() { return instance && vt::handles::Resolve(instanceHandle) ? instance : nullptr; }

void Singleton::ResetInstance() {
    instance = nullptr;
    instanceHandle = {};
}

void Singleton::OnCreate() { KeepAliveCheck(*this, instance, instanceHandle, "bgm1", &Manager::audioListenerBGM); }

void Singleton2::DescribeFields(vt::FieldTable<Singleton2>& t) { t.Field("manager", &Singleton2::manager); }
VT_REGISTER(Singleton2, 0)

Singleton2* Singleton2::Instance() { return instance && vt::handles::Resolve(instanceHandle) ? instance : nullptr; }

void Singleton2::ResetInstance() {
    instance = nullptr;
    instanceHandle = {};
}

void Singleton2::OnCreate() { KeepAliveCheck(*this, instance, instanceHandle, "bgm2", &Manager::audioListenerBGM2); }

VT_PROCESS_STATE_RESET([] {
    Singleton::ResetInstance();
    Singleton2::ResetInstance();
})
