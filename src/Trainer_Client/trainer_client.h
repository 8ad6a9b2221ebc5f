// Reads '#'-terminated motion records from the trainer's named pipe without blocking.
#pragma once

#include <string>

#include "Trainer_Client/action.h"

class trainer_client
{
  public:
    static constexpr int kBufferSize = 10000; // bytes

    explicit trainer_client(std::string pipePath = "/tmp/trainer_pipe");
    ~trainer_client();

    trainer_client(trainer_client const&) = delete;
    trainer_client& operator=(trainer_client const&) = delete;

    // True when a complete, well-formed record was taken from the pipe and loaded into a; a malformed
    // record is consumed, logged and skipped, leaving a unchanged.
    bool get_action(action* a);

  private:
    bool openPipe();
    void readPending();

    std::string mPipePath;
    bool mOpenTried;
    int fd;
    char buf[kBufferSize]; // received bytes not yet consumed
    int end;               // valid bytes in buf
    int p;                 // buf is searched for '#' up to here
};
