"""The exceptions Lumora raises.

Each carries the message the command-line tool would print (in Indonesian)
as its text, and a short ``kind`` saying what went wrong, for code that
reacts to it. ``Error`` is the base of all of them.
"""


class Error(Exception):
    """Any failure of Lumora. ``str(error)`` is the message; ``kind`` names the fault."""

    kind = "error"

    def __init__(self, message, kind=None):
        super().__init__(message)
        self.message = message
        if kind is not None:
            self.kind = kind


class LoadError(Error):
    """An image or payload file that cannot be loaded (missing, unreadable, malformed)."""

    kind = "load"


class IoError(Error):
    """A file that cannot be written, renamed or read; an output that already exists."""

    kind = "io"


class ConversionError(Error):
    """A text that is not a number."""

    kind = "conversion"


class ArithmeticError(Error):  # noqa: A001 - the core's own name for it
    """Real arithmetic that would give an infinity or a not-a-number."""

    kind = "arithmetic"


class RangeError(Error):
    """A value outside what a routine accepts: a wrong array shape or type, images of different shapes."""

    kind = "range"


class UsageError(Error, ValueError):
    """A missing or malformed argument (what the command line reports as a usage error)."""

    kind = "usage"


class Refusal(Error):
    """Input refused before any image is touched.

    ``kind`` is one of ``empty_payload``, ``payload_too_large``,
    ``not_placeable``, ``size_mismatch`` and ``unsupported_format``.
    """

    kind = "refusal"


class IncompleteExtraction(Error):
    """The image gives back fewer bits than the watermark has; nothing is taken for a decoded watermark."""

    kind = "incomplete"
