"""The replay page: one self-contained HTML file (script and frames inline, nothing fetched from elsewhere)."""

import json
from pathlib import Path

TEMPLATE = Path(__file__).resolve().with_name("view.html")
PLACEHOLDER = "/*REPLAY-DATA*/"


def page_html(data, live=False):
    """The page with data (ReplayRecorder.data()) inline; a live page asks its server for more frames."""
    text = json.dumps(dict(data, live=live), separators=(",", ":"))
    # Team names come from the stream: inside a script element "</" would end it early.
    text = text.replace("</", "<\\/")
    return TEMPLATE.read_text().replace(PLACEHOLDER, text, 1)


def write_page(path, data):
    Path(path).write_text(page_html(data))
    return Path(path)
