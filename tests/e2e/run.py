#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end scenarios: the built program driven as a user drives it.

Each scenario in scenarios/ gets a private desktop of its own (X display,
session and accessibility buses, sound server with a null sink) and a fresh
program folder, and runs in a child process under a time limit. Screenshots,
recordings and logs are kept in the artefacts folder, one folder a scenario.

    run.py --program build/parlavo/Parlavo2000 --shipped dist \
           --artefacts build/e2e-artefacts [SCENARIO ...]
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True

from pve2e.desktop import Desktop  # noqa: E402

TIME_LIMIT = 150  # seconds for one scenario, start-up and clean-up included


def all_scenarios():
    folder = os.path.join(HERE, "scenarios")
    return sorted(f[:-3] for f in os.listdir(folder)
                  if f.endswith(".py") and not f.startswith("_"))


def run_one(name, args):
    artefacts = os.path.join(args.artefacts, name)
    shutil.rmtree(artefacts, ignore_errors=True)
    os.makedirs(artefacts)
    started = time.monotonic()
    with Desktop(artefacts) as desktop:
        env = desktop.full_env()
        env.update({
            "PVE2E_PROGRAM": os.path.abspath(args.program),
            "PVE2E_SHIPPED": os.path.abspath(args.shipped),
            "PVE2E_ARTEFACTS": artefacts,
            "PYTHONPATH": HERE,
            "PYTHONDONTWRITEBYTECODE": "1",
        })
        try:
            result = subprocess.run([sys.executable, "-m", "pve2e.child", name], cwd=HERE,
                                    env=env, timeout=TIME_LIMIT, start_new_session=True)
            code = result.returncode
        except subprocess.TimeoutExpired:
            print(f"{name}: cut off after {TIME_LIMIT} s", flush=True)
            code = 3
    verdict = "passed" if code == 0 else "FAILED"
    print(f"{name}: {verdict} in {time.monotonic() - started:.1f} s "
          f"(artefacts in {artefacts})", flush=True)
    return code == 0


def _end_on_signal(signum, _frame):
    # Unwinds through the desktops' clean-up.
    raise SystemExit(128 + signum)


def main():
    signal.signal(signal.SIGTERM, _end_on_signal)
    signal.signal(signal.SIGINT, _end_on_signal)
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--shipped", required=True)
    parser.add_argument("--artefacts", required=True)
    parser.add_argument("scenarios", nargs="*")
    args = parser.parse_args()
    names = args.scenarios or all_scenarios()
    failed = [n for n in names if not run_one(n, args)]
    if failed:
        print("failed: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
