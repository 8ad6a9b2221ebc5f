// One message heard on the say/hear channel: when, from whom, from which direction, and its text.
#pragma once

#include <string>

class HearInfo
{
  public:
    // Direction given for the agent's own message, which has none.
    static constexpr float OWN_MESSAGE_DIRECTION = -1000.0f;

    HearInfo();
    HearInfo(HearInfo const&) = default;
    ~HearInfo();
    HearInfo& operator=(HearInfo const&) = default;

    float time;          // s, time value of the hear list
    std::string sender;  // "self" as received for the agent's own message, "others" for any other
    float direction;     // degrees, direction of the speaker as received; OWN_MESSAGE_DIRECTION for "self"
    std::string message; // the message text
    std::string team;    // the speaker's team as the server labels it; empty when hears carry no label
};
