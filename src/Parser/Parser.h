// Reads one perception message of the simulator and writes its values into the world model.
#pragma once

#include <string>

#include "sfsexp/sexp.h"

class Parser
{
  public:
    Parser();
    ~Parser();

    Parser(Parser const&) = delete;
    Parser& operator=(Parser const&) = delete;

    // Reads the whole message; false when it held a top-level list that no handler knows, which is skipped.
    bool parseAll(std::string const& message);
    bool parserWayPoints(std::string message);

    // Each handler gets the first element after the list's head (null for a list of its head only).
    bool parseTime(elt const* items);
    bool parseGameState(elt const* items);
    bool parseGyro(elt const* items);
    bool parseAccelerometer(elt const* items);
    bool parseHingeJoint(elt const* items);
    bool parseUniversalJoint(elt const* items);
    bool parseFRP(elt const* items);
    bool parseVision(elt const* items);
    bool parseHear(elt const* values);

    // The name atom of one seen object; true when its kind is known.
    bool parsePosition(elt const* name);
    void parsePlayer(elt const* firstItem);
    bool parseLimbPosition(elt const* item, std::string prefix);

    // Atom to value; a list leaves the argument alone and gives false.
    static bool parseValue(elt const* element, std::string& value);
    static bool parseValue(elt const* element, int& value);
    static bool parseValue(elt const* element, float& value);

  private:
    void release();

    bool mOppTeamNameKnown; // the opponent team name is in FieldInfo; stays true once set
    pcont_t* mContinuation; // only while one message is parsed
    sexp_t* mSexp;          // the top-level expression being handled
};
