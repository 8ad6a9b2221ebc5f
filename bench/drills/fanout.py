"""Runs drill trials side by side with Dask distributed: a local cluster by default, or the cluster of a
given scheduler address where one machine is not enough (its workers need this repository at the same
path, built, and the SimSpark server)."""

import os
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
REPO_ROOT = HERE.parents[1]
DEFAULT_BINARY = REPO_ROOT / "build" / "release" / "src" / "kestro3d"
MAX_LOCAL_WORKERS = 4  # each worker runs one server: the machine is shared


def run_trial(drill_name, robot_type, trial, binary, settings, real_time=False):
    """One trial of a drill, on a server of its own; a row of figures (or the error) for the CSV."""
    sys.path.insert(0, str(HERE))
    from drill_scene import Trial
    from drills import drill as find_drill

    drill = find_drill(drill_name)
    row = {"drill": drill_name, "type": robot_type, "trial": trial}
    try:
        samples = Trial(binary, robot_type, drill.script, drill.seconds, setup=drill.setup(),
                        events=drill.events, settings=settings, done=drill.done, real_time=real_time,
                        feet=drill.feet).run()
        if len(samples) < 2:
            raise RuntimeError("no samples of play on")
        row.update(drill.figures(samples))
    except Exception as error:  # a trial that fails is reported, not fatal to the others
        row["error"] = f"{type(error).__name__}: {error}"
    return row


class Fanout:
    """A Dask client: on a LocalCluster of at most MAX_LOCAL_WORKERS single-threaded workers, or on the
    cluster of scheduler (an address such as tcp://10.0.0.5:8786)."""

    def __init__(self, scheduler=None, workers=MAX_LOCAL_WORKERS):
        from distributed import Client, LocalCluster

        # Worker processes import the drill modules by name.
        paths = [str(HERE), str(REPO_ROOT / "tools" / "match")]
        os.environ["PYTHONPATH"] = os.pathsep.join(paths + [os.environ.get("PYTHONPATH", "")]).rstrip(os.pathsep)
        self._cluster = None
        if scheduler:
            self.client = Client(scheduler)
        else:
            self._cluster = LocalCluster(n_workers=max(1, min(workers, MAX_LOCAL_WORKERS)), threads_per_worker=1,
                                         processes=True, dashboard_address=":0")
            self.client = Client(self._cluster)

    def run(self, jobs, progress=None):
        """jobs: the arguments of run_trial, one tuple each; the rows in the order given.
        progress, when given, is called with the count of trials done and of all, about every tenth."""
        from distributed import as_completed

        futures = [self.client.submit(run_trial, *job, pure=False) for job in jobs]
        step = max(1, len(futures) // 10)
        for done, _ in enumerate(as_completed(futures), start=1):
            if progress is not None and (done % step == 0 or done == len(futures)):
                progress(done, len(futures))
        return self.client.gather(futures)

    def close(self):
        self.client.close()
        if self._cluster is not None:
            self._cluster.close()


def play_all(jobs, scheduler=None, workers=MAX_LOCAL_WORKERS):
    """Plays every job on a cluster for this run alone, telling the progress; the rows in the order given."""
    fanout = Fanout(scheduler, workers)
    try:
        return fanout.run(jobs, lambda done, total: print(f"{done} of {total} trials played", flush=True))
    finally:
        fanout.close()
