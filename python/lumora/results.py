"""Results of the decoding commands, with the fields of the command line's JSON."""

import json


class Result(dict):
    """A result whose fields are those of ``lumora-cli ... --json``.

    Read a field as an attribute (``result.detected``) or as a key
    (``result["detected"]``); ``exit_code`` is the command line's exit code
    for the same run (verify: 0 detected, 3 not detected; 1 when an alignment
    was doubtful and nothing was read).
    """

    def __init__(self, fields, exit_code=0):
        super().__init__(fields)
        self.exit_code = exit_code

    def __getattr__(self, name):
        try:
            return self[name]
        except KeyError:
            raise AttributeError(name) from None

    def __repr__(self):
        return f"Result({dict.__repr__(self)}, exit_code={self.exit_code})"


def _inf(value):
    # The JSON writer spells an infinite PSNR "inf".
    return float("inf") if value == "inf" else value


def from_json(text, exit_code=0):
    """The Result of one line of the command line's JSON."""
    fields = json.loads(text)
    return Result({key: _inf(value) for key, value in fields.items()}, exit_code)
