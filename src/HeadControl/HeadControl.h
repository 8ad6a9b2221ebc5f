// Base of every head-control module: turns the head motion type into pitch and yaw targets.
#pragma once

#include "Module/HeadControlInterfaces.h"
#include "Module/Module.h"

class HeadControl : public Module, public HeadControlInterfaces
{
  public:
    explicit HeadControl(HeadControlInterfaces const& interfaces);
    ~HeadControl() override;
};
