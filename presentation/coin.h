#pragma once
// A coin: spins about its own vertical axis every frame and goes when the
// character picks a coin up (one coin per pick-up: the first ticked).

#include "engine/component.h"
#include "engine/fields.h"

class Coin : public vt::Behaviour {
    VT_CLASS(Coin)
public:
    float cointSpeedRotation = 0;  // degrees per frame

    void CoinRotation();
    void FadeOutManager();
    void OnFrame() override {
        CoinRotation();
        FadeOutManager();
    }

    static void DescribeFields(vt::FieldTable<Coin>& t);
};
