/*
 * Maps a body point index to its field, with one switch for const and writable access.
 */
#include "WorldModel/Limb.h"

#include <cassert>

salt::Vector3f& Limb::operator[](LimbIndex index)
{
    return const_cast<salt::Vector3f&>(static_cast<const Limb&>(*this)[index]);
}

const salt::Vector3f& Limb::operator[](LimbIndex index) const
{
    switch (index)
    {
    case LIMB_HEAD:
        return head;
    case LIMB_LEFT_ARM:
        return leftArm;
    case LIMB_RIGHT_ARM:
        return rightArm;
    case LIMB_LEFT_FOOT:
        return leftFoot;
    case LIMB_RIGHT_FOOT:
        return rightFoot;
    case LIMB_COUNT:
        break;
    }
    // Where asserts are compiled out, a bad index reads or writes the head.
    assert(false && "Limb: no such body point");
    return head;
}
