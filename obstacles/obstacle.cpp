#include "obstacles/obstacle.h"

void Obstacle::DescribeFields(vt::FieldTable<Obstacle>& t) { (void)t; }
VT_REGISTER(Obstacle, 0)
