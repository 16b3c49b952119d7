#!/usr/bin/env python3
"""Wall time of whole lumora-cli commands against the I/O floor.

For 8- and 24-bit photograph-like 4096 x 4096 images, B = 4, 8 and 16, both
methods, embedding and extraction at full capacity, each round runs every
command once right after its floor (io_floor doing the same file work with no
watermarking), in an order that rotates from round to round. A cell shows the
median over the rounds of the per-round ratio command / floor, and the
command's peak resident memory as a multiple of the image file's size.

With --baseline, a second lumora-cli (another build) runs beside the first in
every round, and each cell shows baseline -> measured.

    bench/whole_command.py [--build build] [--cli PATH] [--baseline PATH] [--rounds 11] [--side 4096]
                           [--only dct-embed,adaptive-extract,...] [--bits 24,8] [--blocks 4,8,16]
                           [--durable-floor]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

METHODS = {
    "dct": ["--method", "dct", "--password", "rahasia"],
    "adaptive": ["--method", "adaptive", "--watermark-password", "kunci bit", "--block-password", "kunci blok"],
}


def run(argv):
    """Runs argv and returns (seconds, peak resident KiB)."""
    start = time.perf_counter()
    child = subprocess.Popen(argv, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    errors = child.stderr.read().decode(errors="replace")
    child.stderr.close()
    if child.returncode != 0:
        sys.exit(f"{' '.join(argv)} failed ({child.returncode}): {errors}")
    return seconds, usage.ru_maxrss


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--cli", help="the lumora-cli to measure (default: the one in --build)")
    parser.add_argument("--baseline", help="another lumora-cli to measure in the same rounds")
    parser.add_argument("--rounds", type=int, default=11)
    parser.add_argument("--side", type=int, default=4096)
    parser.add_argument("--only", default="dct-embed,adaptive-embed,dct-extract,adaptive-extract")
    parser.add_argument("--bits", default="24,8")
    parser.add_argument("--blocks", default="4,8,16")
    parser.add_argument("--durable-floor", action="store_true",
                        help="the floor fsyncs what the command saves (the embedding's copy, the decoded "
                             "payload), as lumora-cli fsyncs every file it saves")
    args = parser.parse_args()

    cli = args.cli or os.path.join(args.build, "cli", "lumora-cli")
    floor = os.path.join(args.build, "bench", "io_floor")
    maker = os.path.join(args.build, "bench", "make_photo")
    programs = {"baseline": args.baseline, "measured": cli} if args.baseline else {"measured": cli}
    for program in list(programs.values()) + [floor, maker]:
        if not os.access(program, os.X_OK):
            sys.exit(f"{program} not found: build the targets lumora-cli, io_floor and make_photo first")

    work = tempfile.mkdtemp(prefix="lumora-whole-command-")
    try:
        operations = args.only.split(",")
        depths = [int(b) for b in args.bits.split(",")]
        blocks = [int(b) for b in args.blocks.split(",")]
        cells = []
        for depth in depths:
            host = os.path.join(work, f"host{depth}.bmp")
            subprocess.run([maker, host, str(depth), str(args.side), str(depth)], check=True)
            for block in blocks:
                # Full capacity: one payload bit per block, eight bits a byte of text.
                payload = os.path.join(work, f"payload{block}.txt")
                if not os.path.exists(payload):
                    with open(payload, "wb") as f:
                        f.write(bytes(65 + i % 26 for i in range(args.side * args.side // (block * block) // 8)))
                for operation in operations:
                    method, direction = operation.split("-")
                    common = METHODS[method] + ["--block", str(block), "--watermark", payload]
                    marked = os.path.join(work, f"marked-{method}-{depth}-{block}.bmp")
                    if method == "dct":
                        common_embed = common + ["--strength", "5"]
                    else:
                        common_embed = common
                    if not os.path.exists(marked):
                        subprocess.run([cli, "embed", "--host", host, "--out", marked] + common_embed,
                                       check=True, stdout=subprocess.DEVNULL)
                    out = os.path.join(work, "out.bmp" if direction == "embed" else "decoded.txt")
                    if direction == "embed":
                        arguments = ["embed", "--host", host, "--out", out] + common_embed
                        floor_command = [floor, "embed", host, out] + (["--durable"] if args.durable_floor else [])
                    else:
                        arguments = ["extract", "--marked", marked, "--source", host, "--out", out] + common
                        floor_command = [floor, "extract", marked, host] + (
                            ["--durable", out, str(os.path.getsize(payload))] if args.durable_floor else [])
                    cells.append({"operation": operation, "depth": depth, "block": block,
                                  "commands": {name: [program] + arguments for name, program in programs.items()},
                                  "floor": floor_command, "out": out, "file": os.path.getsize(host),
                                  "ratios": {name: [] for name in programs}, "peaks": {name: [] for name in programs},
                                  "floors": []})

        for r in range(args.rounds):
            shift = r % len(cells)
            for cell in cells[shift:] + cells[:shift]:
                remove(cell["out"])
                floor_seconds, _ = run(cell["floor"])
                cell["floors"].append(floor_seconds)
                names = list(programs) if r % 2 == 0 else list(reversed(programs))
                for name in names:
                    remove(cell["out"])
                    seconds, peak = run(cell["commands"][name])
                    cell["ratios"][name].append(seconds / floor_seconds)
                    cell["peaks"][name].append(peak * 1024)
                remove(cell["out"])
            print(f"round {r + 1}/{args.rounds} done", file=sys.stderr)

        print(f"Median of per-round ratios to the I/O floor over {args.rounds} rounds "
              f"({args.side} x {args.side}, full capacity); peak memory as a multiple of the file size."
              + (" The floor fsyncs what the command saves." if args.durable_floor else ""))
        for depth in depths:
            print(f"\n{depth}-bit (floor embed / extract: " + " / ".join(
                f"{statistics.median(c['floors']) * 1000:.0f} ms" for c in cells
                if c["depth"] == depth and c["block"] == blocks[0] and c["operation"].startswith("dct")) + ")")
            width = 30 if args.baseline else 18
            print(f"{'operation':<18}" + "".join(f"{'B = ' + str(b):>{width}}" for b in blocks))
            for operation in operations:
                row = f"{operation:<18}"
                for block in blocks:
                    cell = next(c for c in cells
                                if c["operation"] == operation and c["depth"] == depth and c["block"] == block)
                    shown = [f"{statistics.median(cell['ratios'][n]):.2f} ({max(cell['peaks'][n]) / cell['file']:.1f}x)"
                             for n in programs]
                    row += f"{' -> '.join(shown):>{width}}"
                print(row)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
