#!/usr/bin/env python3
"""Kills hxhost with SIGKILL at random moments of a large scene save and of a
large OBJ export, then checks what is left:

- the scene file holds exactly its old bytes or exactly its new ones; the OBJ
  file and its library each hold their old or their new bytes;
- after the next open in that folder (a small scene beside them), the OBJ
  pair is both old or both new, and no temporary file of a save remains but
  a complete copy of the scene's new bytes (kept to be offered);
- after one more save that runs to its end, nothing of the kind remains.

usage: killsave.py HXHOST WORKDIR [--kills N] [--size QUADS_A_SIDE] [--seed S]
"""

import argparse
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import time

COPY = re.compile(r"^\.(.+)\.hxsave-\d+-c(\d+)-[0-9a-z]+$")


def fail(text):
    print("FAIL: " + text, flush=True)
    sys.exit(1)


def write_grid(path, n):
    """A grid of n x n quads, some of them in a second surface."""
    with open(path, "w") as out:
        for y in range(n + 1):
            for x in range(n + 1):
                out.write(f"v {x * 0.01:.4f} {y * 0.01:.4f} {((x * 7 + y * 3) % 11) * 0.001:.4f}\n")
        for part, rows in (("Front", range(0, n // 2)), ("Back", range(n // 2, n))):
            out.write(f"usemtl {part}\n")
            for y in rows:
                for x in range(n):
                    a = y * (n + 1) + x + 1
                    out.write(f"f {a} {a + 1} {a + n + 2} {a + n + 1}\n")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def put(path, data, age=100):
    """Writes `data` to `path` whole, dated `age` seconds ago."""
    scratch = path + ".harness"
    with open(scratch, "wb") as f:
        f.write(data)
    os.replace(scratch, path)
    when = time.time() - age
    os.utime(path, (when, when))


class Host:
    def __init__(self, hxhost, folder):
        self.hxhost = hxhost
        self.folder = folder

    def script(self, name, body):
        path = os.path.join(self.folder, name)
        with open(path, "w") as f:
            f.write(body)
        return path

    def run(self, script):
        done = subprocess.run([self.hxhost, "--script", script], capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            fail(f"{os.path.basename(script)} ended with {done.returncode}: {done.stdout}{done.stderr}")
        return done.stdout

    def timed(self, script, marker):
        """Runs to the end; the seconds from `marker` on stdout to "done"."""
        proc = subprocess.Popen([self.hxhost, "--script", script], stdout=subprocess.PIPE, text=True)
        start = None
        for line in proc.stdout:
            if line.strip() == marker:
                start = time.monotonic()
            elif line.strip() == "done" and start is not None:
                seconds = time.monotonic() - start
        proc.stdout.read()
        if proc.wait() != 0:
            fail(f"{os.path.basename(script)} failed")
        return seconds

    def kill_after(self, script, marker, delay):
        proc = subprocess.Popen([self.hxhost, "--script", script], stdout=subprocess.PIPE, text=True)
        for line in proc.stdout:
            if line.strip() == marker:
                break
        time.sleep(delay)
        proc.send_signal(signal.SIGKILL)
        proc.stdout.close()
        proc.wait()


def leftovers(folder):
    """Whatever is in the folder besides the files the test made, whatever its name."""
    return sorted(set(os.listdir(folder)) - {"small.hxscene", "big.hxscene", "big.obj", "big.mtl"})


def main():
    args = argparse.ArgumentParser()
    args.add_argument("hxhost")
    args.add_argument("workdir")
    args.add_argument("--kills", type=int, default=20, help="kills of each kind")
    args.add_argument("--size", type=int, default=300, help="quads a side of the grid")
    args.add_argument("--seed", type=int, default=None)
    opts = args.parse_args()
    seed = opts.seed if opts.seed is not None else random.randrange(1 << 30)
    print(f"seed {seed}", flush=True)
    rng = random.Random(seed)

    shutil.rmtree(opts.workdir, ignore_errors=True)
    ref = os.path.join(opts.workdir, "reference")
    folder = os.path.join(opts.workdir, "saves")
    os.makedirs(ref)
    os.makedirs(folder)
    grid = os.path.join(opts.workdir, "grid.obj")
    write_grid(grid, opts.size)
    host = Host(opts.hxhost, opts.workdir)
    q = json.dumps

    def saving(target):
        return host.script("save.js", f'var n = Host.importObj({q(grid)});\nif (!n) throw Host.lastError();\n'
                                      f'Host.print("saving");\nif (!Host.save({q(target)})) throw Host.lastError();\nHost.print("done");\n')

    def exporting(target):
        return host.script("export.js", f'var n = Host.importObj({q(grid)});\nif (!n) throw Host.lastError();\n'
                                        f'Host.print("exporting");\nif (!Host.exportObj({q(target)}, n)) throw Host.lastError();\nHost.print("done");\n')

    # The old files: the sample scene, and its figure exported. The new ones:
    # the grid added, saved and exported, as the killed runs would have it.
    small = os.path.join(folder, "small.hxscene")
    scene = os.path.join(folder, "big.hxscene")
    obj = os.path.join(folder, "big.obj")
    mtl = os.path.join(folder, "big.mtl")
    host.run(host.script("old.js", f'if (!Host.save({q(small)}) || !Host.save({q(scene)})) throw Host.lastError();\n'
                                   f'if (!Host.exportObj({q(obj)}, "Mannequin")) throw Host.lastError();\n'))
    old_scene, old_obj, old_mtl = read(scene), read(obj), read(mtl)
    # The slowest of three runs, not to end the window before the slow ones.
    save_time = max(host.timed(saving(os.path.join(ref, "big.hxscene")), "saving") for _ in range(3))
    export_time = max(host.timed(exporting(os.path.join(ref, "big.obj")), "exporting") for _ in range(3))
    new_scene, new_obj, new_mtl = (read(os.path.join(ref, n)) for n in ("big.hxscene", "big.obj", "big.mtl"))
    if len({old_scene, new_scene}) != 2 or len({old_obj, new_obj}) != 2 or len({old_mtl, new_mtl}) != 2:
        fail("the old and the new files must differ")
    print(f"scene {len(new_scene)} bytes, saved in {save_time:.2f} s after the import; "
          f"OBJ {len(new_obj)} bytes, exported in {export_time:.2f} s", flush=True)
    tidy = host.script("tidy.js", f'if (!Host.load({q(small)})) throw Host.lastError();\n')

    def moment(whole):
        # Any moment of the call, but mostly its end, where the files are
        # written, synced and moved: the text is made in memory before.
        return whole * (rng.uniform(0, 1.1) if rng.random() < 0.3 else rng.uniform(0.6, 1.05))

    outcomes = {"old": 0, "new": 0, "copy kept": 0}
    for kill in range(opts.kills):
        put(scene, old_scene)
        host.kill_after(saving(scene), "saving", moment(save_time))
        now = read(scene)
        if now not in (old_scene, new_scene):
            fail(f"scene kill {kill}: the scene file is damaged ({len(now)} bytes)")
        outcomes["old" if now == old_scene else "new"] += 1
        host.run(tidy)
        for entry in leftovers(folder):
            copy = COPY.match(entry)
            if not (copy and copy.group(1) == "big.hxscene" and now == old_scene
                    and read(os.path.join(folder, entry)) == new_scene):
                fail(f"scene kill {kill}: after the next open, {entry} is left")
            outcomes["copy kept"] += 1
            # Offered, not taken: the next kill starts clean.
            os.remove(os.path.join(folder, entry))

    pairs = {"old": 0, "new": 0, "finished by the open": 0}
    for kill in range(opts.kills):
        put(obj, old_obj)
        put(mtl, old_mtl)
        host.kill_after(exporting(obj), "exporting", moment(export_time))
        now = (read(obj), read(mtl))
        if now[0] not in (old_obj, new_obj) or now[1] not in (old_mtl, new_mtl):
            fail(f"export kill {kill}: a file of the pair is damaged")
        host.run(tidy)
        after = (read(obj), read(mtl))
        if after not in ((old_obj, old_mtl), (new_obj, new_mtl)):
            fail(f"export kill {kill}: after the next open the pair is mixed")
        if leftovers(folder):
            fail(f"export kill {kill}: after the next open {leftovers(folder)} are left")
        pairs["finished by the open" if after != now else "old" if after[0] == old_obj else "new"] += 1

    # A save and an export that run to their end leave nothing behind.
    host.run(saving(scene))
    host.run(exporting(obj))
    if read(scene) != new_scene or read(obj) != new_obj or read(mtl) != new_mtl or leftovers(folder):
        fail("the last save and export did not leave exactly the new files")
    print(f"scene kills: {outcomes}; export kills: {pairs}", flush=True)
    shutil.rmtree(opts.workdir, ignore_errors=True)


if __name__ == "__main__":
    main()
