#include <gtest/gtest.h>

#include "engine/content.h"
#include "engine/engine.h"
#include "engine/light.h"

// The component's "type" key names its class, so a light's kind needs a field of its own name.
TEST(LightFields, KindIsReadFromLightType) {
    auto content = std::make_shared<vt::Content>();
    std::vector<std::string> errors;
    content->AddDocument("lights.json", vt::Json::parse(R"({"objects": [
        {"id": "lamp", "components": [{"type": "Light", "lightType": "Point", "range": 4}]}]})"),
                         errors);
    ASSERT_TRUE(errors.empty());
    vt::Engine e;
    e.UseContent(content);
    e.Start();
    vt::Object* lamp = e.FindBySceneId("lamp");
    ASSERT_NE(lamp, nullptr);
    EXPECT_EQ(lamp->Get<vt::Light>()->type, vt::Light::Type::Point);
    EXPECT_FLOAT_EQ(lamp->Get<vt::Light>()->range, 4.0f);
}
