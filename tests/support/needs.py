"""What a test does when packages it needs are missing: plain ctest on a machine without them
skips it (CTest's SKIP_RETURN_CODE 77, the reason in its output), while a run that requires every
test fails it: scripts/test sets TIME_REQUIRE_ALL_TESTS=1, and CI sets CI=true."""

import os

SKIPPED = 77


def missing_exit_code(missing):
    """The exit code for these missing Debian packages, after saying which; None when none is."""
    if not missing:
        return None
    what = f"{', '.join(missing)} not installed (scripts/setup test installs them)"
    if os.environ.get("TIME_REQUIRE_ALL_TESTS") == "1" or os.environ.get("CI") == "true":
        print(f"FAILED: {what}", flush=True)
        return 1
    print(f"SKIPPED: {what}", flush=True)
    return SKIPPED
