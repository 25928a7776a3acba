"""The store stand-in's side of a test account (the no-ads product in its catalogue, receipts), and the menu's
bottom row that shows whether the ads are on."""
import json
import os

import regions

PRODUCT = "plinkwell.removeads"


def write_catalogue(run):
    run.write("Documents/Store/catalogue.json", json.dumps(
        {"products": [{"identifier": PRODUCT, "title": "No ads", "description": "No more ads", "price": "0.99"}]}))


def prepare_account(run):
    """The test account's ad identifiers, so that a launch with the ads on creates its banner, and the catalogue."""
    regions.write_settings(run)
    write_catalogue(run)


def write_receipt(run):
    run.write("Documents/Store/receipts.json", json.dumps(
        {"receipts": [{"product": PRODUCT, "transaction": "1000000001", "date": 1700000000}],
         "nextTransaction": 1000000002}))


def receipts(run):
    path = os.path.join(run.home, "Documents", "Store", "receipts.json")
    if not os.path.exists(path):
        return []
    with open(path) as f:
        return [r.get("product") for r in json.load(f).get("receipts", [])]


def buttons(log):
    """Which of the menu's bottom row buttons the last "locate" lines of the log found on the screen."""
    return {name: regions.place(log, name) is not None for name in ("Restore", "No Ads", "Rate")}


# The bottom row while the ads are on, and once they are off.
ADS_ON = {"Restore": True, "No Ads": True, "Rate": False}
ADS_OFF = {"Restore": False, "No Ads": False, "Rate": True}
LOCATE = ["locate Restore", "locate No Ads", "locate Rate"]
