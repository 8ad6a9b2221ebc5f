// Head-control mode handed to head control; it carries no settings yet.
#pragma once

class HeadControlMode
{
};
