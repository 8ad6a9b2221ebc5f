/*
 * Turns drill text into a list of steps, line by line. The parser strips the comment, skips blank
 * lines and hands the rest to readStep, which looks the verb up in kVerbs, collects its numbers
 * and fills the fields that kind uses. A refusal anywhere only returns false; the parser then
 * files the line under errors and goes on with the next.
 */
#include "BehaviorControl/DrillScript.h"

#include <cmath>
#include <map>
#include <sstream>

namespace
{
// Longest step: a drill is a short scene, and a longer one is a typing error.
constexpr float kMaxDuration = 600.0f; // s
// Longest asked step either way: no walk steps half a metre.
constexpr float kMaxAskedStep = 0.5f; // m per step

struct Verb
{
    DrillStep::Kind kind;
    std::size_t numbers;   // the duration included
    bool modeLast = false; // a kick mode may follow the duration
};

std::map<std::string, Verb> const kVerbs = {
    {"stand", {DrillStep::kStand, 1}},     {"walk", {DrillStep::kWalk, 4}},
    {"ask", {DrillStep::kAsk, 4}},         {"goto", {DrillStep::kGoTo, 4}},
    {"hold", {DrillStep::kHold, 4}},       {"dribble", {DrillStep::kDribble, 3}},
    {"kick", {DrillStep::kKick, 3, true}}, {"strike", {DrillStep::kStrike, 2}},
    {"fall", {DrillStep::kFall, 1}},
};
constexpr int kLastKickMode = 3;

// A kick mode: a whole number from 0 to kLastKickMode.
bool isKickMode(float value)
{
    return value >= 0.0f && value <= static_cast<float>(kLastKickMode) && std::floor(value) == value;
}

std::map<std::string, SpecialActionRequest::SpecialActionID> const kFalls = {
    {"forward", SpecialActionRequest::fallForward},
    {"backward", SpecialActionRequest::fallBackward},
    {"left", SpecialActionRequest::fallLeft},
    {"right", SpecialActionRequest::fallRight},
};

// Finite decimal numbers, exactly count of them (or count + 1 when extra), and nothing else.
bool readNumbers(std::istringstream& in, std::size_t count, bool extra, std::vector<float>& numbers)
{
    for (std::string word; in >> word;)
    {
        // std::stof would also read "inf", "nan" and hexadecimal, so words with other characters
        // are refused first.
        if (word.find_first_not_of("+-.0123456789eE") != std::string::npos)
        {
            return false;
        }
        std::size_t used = 0;
        float value = 0.0f;
        try
        {
            // Throws on a word such as "+" or an out-of-range one such as 1e99.
            value = std::stof(word, &used);
        }
        catch (std::exception const&)
        {
            return false;
        }
        // std::stof stops at the first character it cannot use: "1.5-2" uses 3 of 5.
        if (used != word.size() || !std::isfinite(value))
        {
            return false;
        }
        numbers.push_back(value);
    }
    return numbers.size() == count || (extra && numbers.size() == count + 1);
}

bool readStep(std::string const& line, DrillStep& step)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    auto const found = kVerbs.find(verb);
    if (found == kVerbs.end())
    {
        return false;
    }
    // The direction must be taken before readNumbers, which reads to the line's end and refuses
    // letters.
    if (found->second.kind == DrillStep::kFall)
    {
        std::string direction;
        in >> direction;
        auto const fall = kFalls.find(direction);
        if (fall == kFalls.end())
        {
            return false;
        }
        step.fall = fall->second;
    }
    std::vector<float> n;
    if (!readNumbers(in, found->second.numbers, found->second.modeLast, n))
    {
        return false;
    }
    step.kind = found->second.kind;
    // "kick 4 0 10 2" gives four numbers against three: the 2 becomes the mode and is removed, so
    // the last number is the duration again, 10.
    if (n.size() > found->second.numbers)
    {
        if (!isKickMode(n.back()))
        {
            return false;
        }
        step.kickMode = static_cast<int>(n.back());
        n.pop_back();
    }
    step.duration = n.back();
    if (step.kind == DrillStep::kStrike)
    {
        // The mode comes first here: "strike 2 5" is mode 2 for 5 s.
        if (!isKickMode(n[0]))
        {
            return false;
        }
        step.kickMode = static_cast<int>(n[0]);
    }
    if (step.kind == DrillStep::kWalk || step.kind == DrillStep::kAsk)
    {
        step.angle = n[2];
        float const most = step.kind == DrillStep::kWalk ? 1.0f : kMaxAskedStep;
        if (std::fabs(n[0]) > most || std::fabs(n[1]) > most)
        {
            return false;
        }
    }
    // The kinds left out have fewer than two numbers before the duration, so n holds no point for
    // them.
    if (step.kind != DrillStep::kStand && step.kind != DrillStep::kFall && step.kind != DrillStep::kStrike)
    {
        step.point = salt::Vector2f(n[0], n[1]);
    }
    if (step.kind == DrillStep::kGoTo || step.kind == DrillStep::kHold)
    {
        step.angle = n[2];
    }
    // On false the step may be partly filled; the caller must drop it.
    return step.duration > 0.0f && step.duration <= kMaxDuration;
}
} // namespace

DrillScript DrillScript::parse(std::string const& text)
{
    DrillScript script;
    std::istringstream lines(text);
    int number = 0;
    for (std::string line; std::getline(lines, line);)
    {
        // Counted before blank lines are skipped, so that errors carry the line's place in the
        // text.
        ++number;
        std::string const content = line.substr(0, line.find('#'));
        if (content.find_first_not_of(" \t\r") == std::string::npos)
        {
            continue;
        }
        // A fresh step for each line keeps the defaults, such as kickMode -1, where the line sets
        // nothing.
        DrillStep step;
        if (readStep(content, step))
        {
            script.steps.push_back(step);
        }
        else
        {
            script.errors.push_back("line " + std::to_string(number) + ": " + line);
        }
    }
    return script;
}
