"""The play benchmark's verdict: every figure that has a target, met or missed."""


class Verdict:
    def __init__(self):
        self.checks = []  # (what, value text, target text, met)

    def check(self, what, value, target, met):
        self.checks.append((what, value, target, bool(met)))

    def missed(self):
        return [c for c in self.checks if not c[3]]

    def lines(self):
        missed = self.missed()
        if not missed:
            return [f'verdict: all {len(self.checks)} targets met']
        return [f'verdict: {len(missed)} of {len(self.checks)} targets missed'] + [
            f'  missed: {what}: {value} (target {target})' for what, value, target, _ in missed]
