#!/usr/bin/env python3
"""Cases of check_layers.py on small source trees made in a temporary folder."""
import contextlib
import io
import pathlib
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import check_layers  # noqa: E402

# (name, {path: includes}, expected result, a text the report must hold)
CASES = [
    ("one-way folders", {"ui/a/x.cpp": ["ui/b/y.h"], "ui/b/y.cpp": ["ui/b/y.h", "base/z.h"]}, 0,
     "lowest first: b < a"),
    ("two folders include each other", {"ui/a/x.cpp": ["ui/b/y.h"], "ui/b/y.cpp": ["ui/a/x.h"]}, 1,
     "a -> b -> a"),
    ("a ring of three", {"ui/a/x.cpp": ["ui/b/y.h"], "ui/b/y.cpp": ["ui/c/z.h"], "ui/c/z.cpp": ["ui/a/x.h"]}, 1,
     "a -> b -> c -> a"),
    ("a file directly in ui", {"ui/x.cpp": []}, 1, "sub-folders"),
    ("a higher layer", {"base/x.cpp": ["ui/a/y.h"]}, 1, "a higher layer"),
    ("outside src", {"render/x.cpp": ["support/y.h"]}, 1, "not a folder of src"),
]


def run(files):
    with tempfile.TemporaryDirectory() as root:
        for path, includes in files.items():
            target = pathlib.Path(root, path)
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_text("".join(f'#include "{i}"\n' for i in includes))
        report = io.StringIO()
        with contextlib.redirect_stdout(report):
            result = check_layers.main(root)
        return result, report.getvalue()


def main():
    failed = 0
    for name, files, expected, text in CASES:
        result, report = run(files)
        if result != expected or text not in report:
            failed += 1
            print(f"{name}: result {result} (expected {expected}), report:\n{report}")
    print(f"check_layers: {len(CASES) - failed} of {len(CASES)} cases right")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
