/*
 * Supplies the shared state of tracked bodies; subclasses set pos and then call pushHistory to get
 * a velocity.
 */
#include "WorldModel/DynamicObject.h"

#include "salt/gmath.h"

salt::Vector3f GetVectorFromLengthAndAngle(float length, float angle)
{
    return salt::Vector3f(length * salt::gCos(angle), length * salt::gSin(angle), 0.0f);
}

DynamicObject::DynamicObject(int initialLostCycles)
    : heardTime(-1.0f), valid(false), lostCycles(initialLostCycles)
{
}

DynamicObject::~DynamicObject() = default;

void DynamicObject::setIsValid(bool isValid)
{
    valid = isValid;
}

bool DynamicObject::isValid() const
{
    return valid;
}

void DynamicObject::pushHistory(std::size_t window, float span)
{
    posHistory.push(pos);
    // With a window of 11 the first ten pushes leave vel alone; the eleventh measures from the
    // oldest entry.
    if (posHistory.size() >= window)
    {
        vel = (pos - posHistory.front()) / span;
        posHistory.pop();
    }
}
