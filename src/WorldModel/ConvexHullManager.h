// The obstacle polygons of one cycle: merging close ones and asking whether a path crosses them.
#pragma once

#include <list>
#include <set>
#include <vector>

#include "WorldModel/ConvexHull.h"

// Planar distance from P to the segment A-B.
float DisPointToSeg(const salt::Vector3f& P, const salt::Vector3f& A, const salt::Vector3f& B);
// Planar distance between two segments that do not cross.
float DisPallSeg(const salt::Vector3f& A1, const salt::Vector3f& A2, const salt::Vector3f& B1,
                 const salt::Vector3f& B2);
// Whether segment A-B crosses segment C-D: a proper crossing, or both on one line (even apart).
bool SegmentCross(const salt::Vector3f& A, const salt::Vector3f& B, const salt::Vector3f& C,
                  const salt::Vector3f& D);

class ConvexHullManager
{
  public:
    ConvexHullManager();
    ~ConvexHullManager();
    ConvexHullManager(const ConvexHullManager&) = delete;
    ConvexHullManager& operator=(const ConvexHullManager&) = delete;

    // An empty area is skipped.
    void AddArea(const std::vector<salt::Vector3f>& area);
    // Deletes every hull; the output of the last merge stays.
    void Clear();
    // Merges hulls closer than 0.2 m in one pass, then rebuilds the output.
    void MergeConvexHull();
    void CauculateOutPut();
    std::vector<std::vector<salt::Vector3f>>& GetConvexHull();
    float DistTowConvexHulls(ConvexHull& first, ConvexHull& second);
    ConvexHull::Corner GetNextIterator(std::list<salt::Vector3f>& list, ConvexHull::Corner it);
    // Every hull with an edge that a-b crosses goes into crossed.
    bool IsSegmentCross(salt::Vector3f a, salt::Vector3f b, std::set<ConvexHull*>& crossed);
    bool IsSegmentCross(salt::Vector3f a, salt::Vector3f b);
    void Test() const;

  private:
    bool hullCrossed(ConvexHull& hull, const salt::Vector3f& a, const salt::Vector3f& b);
    // Rotating calipers; both corner lists convex and counter-clockwise.
    float caliperDistance(ConvexHull& first, ConvexHull& second);

    // Owned; an emptied hull moves with its list entry to spareHulls and serves a later area.
    void retire(std::list<ConvexHull*>::iterator hull);

    std::list<ConvexHull*> hullList;                     // owned
    std::list<ConvexHull*> spareHulls;                   // owned, empty
    std::vector<std::vector<salt::Vector3f>> outputList; // m, field frame, corners after the last merge
};
