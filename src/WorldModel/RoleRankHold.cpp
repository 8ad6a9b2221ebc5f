/*
 * Keeps one standing per teammate number and flips it only after opposing evidence of one kind has
 * lasted long enough. Ahead both updates and answers, so its result depends on the earlier calls.
 */
#include "WorldModel/RoleRankHold.h"

bool RoleRankHold::Ahead(Sight const& sight)
{
    if (sight.unum < 1 || sight.unum >= static_cast<int>(mStandings.size()))
    {
        return false;
    }
    Standing& standing = mStandings[sight.unum];
    if (!sight.known)
    {
        if (standing.set && standing.ownUnum == sight.ownUnum && sight.time - standing.lastKnown <= kForget)
        {
            return standing.ahead;
        }
        standing = Standing();
        return false;
    }
    standing.lastKnown = sight.time;
    const float lead = sight.ownDistance - sight.mateDistance; // m, > 0: the teammate is nearer
    const bool lowerNumber = sight.unum < sight.ownUnum;
    if (!standing.set || standing.ownUnum != sight.ownUnum)
    {
        standing.set = true;
        standing.ownUnum = sight.ownUnum;
        standing.ahead = lead > 0.0f || (lead == 0.0f && lowerNumber);
        standing.evidence = NONE;
        return standing.ahead;
    }
    // A lead of 0.6 m is CLEAR and goes by distance; 0.3 m, or exactly 0.5 m, is a TIE and goes by
    // number.
    const Evidence evidence = lead > kMargin || lead < -kMargin ? CLEAR : TIE;
    const bool wanted = evidence == CLEAR ? lead > 0.0f : lowerNumber;
    if (wanted == standing.ahead)
    {
        standing.evidence = NONE;
        return standing.ahead;
    }
    // A switch between CLEAR and TIE restarts the wait; time gathered for one does not count for
    // the other.
    if (standing.evidence != evidence)
    {
        standing.evidence = evidence;
        standing.evidenceSince = sight.time;
    }
    if (sight.time - standing.evidenceSince >= (evidence == CLEAR ? kConfirm : kTie))
    {
        standing.ahead = wanted;
        standing.evidence = NONE;
    }
    return standing.ahead;
}
