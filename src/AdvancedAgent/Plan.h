// A tactical plan of the planning component: whether it is needed, what it does, the message it writes.
#pragma once

#include <string>

class LogStream;

class Plan
{
  public:
    explicit Plan(std::string name);

    virtual void run() = 0;
    virtual bool isNeeded() = 0;
    virtual void genMsg() = 0;
    // The manager owns its plans through this base.
    virtual ~Plan();

    bool isFinished() const;
    std::string const& getName() const;

  protected:
    static LogStream& mainLog();
    // Logs "<name>::<method>()".
    void logCall(char const* method) const;

    bool mFinished;
    std::string mName;
};
