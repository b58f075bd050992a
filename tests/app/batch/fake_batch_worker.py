#!/usr/bin/env python3
"""A stand-in for the program's batch worker in the tests of the worker pool: it speaks the
worker's protocol (one JSON object a line) and converts nothing. A source whose name holds
"hang" leaves a temporary file beside its target and never answers; one whose name holds
"held" tells its status ("Saveing file TARGET ...") and waits until the file TARGET.release
exists; any other is written as its target after the delay given as the first argument
(seconds)."""
import json
import os
import sys
import time

delay = float(sys.argv[1]) if len(sys.argv) > 1 else 0.0
for line in sys.stdin:
    job = json.loads(line)
    answer = {"id": job["id"]}
    print(json.dumps(dict(answer, progress=50)), flush=True)
    if "hang" in job["source"]:
        with open(job["target"] + ".tmp-Ab12Cd", "w") as partial:
            partial.write("partial")
        time.sleep(3600)
    if "held" in job["source"]:
        print(json.dumps(dict(answer, status="Saveing file " + job["target"] + " ...")), flush=True)
        while not os.path.exists(job["target"] + ".release"):
            time.sleep(0.01)
    time.sleep(delay)
    with open(job["target"], "w") as target:
        target.write("converted")
    print(json.dumps(dict(answer, done=True, reason="")), flush=True)
