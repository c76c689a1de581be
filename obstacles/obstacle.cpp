#include "obstacles/obstacle.h"

void Obstacle::DescribeFields(vt::FieldTable<Obstacle>& t) {
    t.Field("electricHenge", &Obstacle::electricHenge);
    t.Field("knife", &Obstacle::knife);
    t.Field("switchHit", &Obstacle::switchHit);
    t.Field("electricity", &Obstacle::electricity);
}
VT_REGISTER(Obstacle, 0)
