#pragma once
// Keep the two background-music objects alive across scene loads: the first
// object of each kind is kept (and its source handed to the game controller);
// the copy that every later load brings is destroyed, so the music plays on
// without a break.

#include "engine/component.h"
#include "engine/fields.h"

class Manager;

class Singleton : public vt::Behaviour {
    VT_CLASS(Singleton)
public:
    static inline Singleton* instance = nullptr;  // the kept world-1 music object
    vt::Ref<Manager> manager;

    // The kept object, or null when there is none (or it has gone with its engine).
    static Singleton* Instance();
    // Forgets the kept object, as a new process starts without one.
    static void ResetInstance();
    void OnCreate() override;

    static void DescribeFields(vt::FieldTable<Singleton>& t);

private:
    static inline vt::ObjectHandle instanceHandle{};
};

class Singleton2 : public vt::Behaviour {
    VT_CLASS(Singleton2)
public:
    static inline Singleton2* instance = nullptr;  // the kept world-2 music object
    vt::Ref<Manager> manager;

    static Singleton2* Instance();
    // Forgets the kept object, as a new process starts without one.
    static void ResetInstance();
    void OnCreate() override;

    static void DescribeFields(vt::FieldTable<Singleton2>& t);

private:
    static inline vt::ObjectHandle instanceHandle{};
};
