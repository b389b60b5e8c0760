"""What the browser tests share: Selenium and Debian's Chromium with its driver, or the test is
skipped (exit 77) when one of them is not installed."""

import os
import shutil
import sys

SKIP = 77
__all__ = ["By", "WebDriverWait", "chromium_options", "start_chromium", "skip"]


def skip(why):
    print(f"{os.path.basename(sys.argv[0])} skipped: {why} (scripts/install-test-deps installs it)")
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    skip("python3-selenium is not installed")

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
if not CHROMIUM:
    skip("chromium is not installed")
if not DRIVER:
    skip("chromium-driver is not installed")


def chromium_options():
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument("--headless=new")
    options.add_argument("--disable-gpu")
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    return options


def start_chromium(options):
    driver = webdriver.Chrome(service=Service(DRIVER), options=options)
    driver.set_page_load_timeout(30)
    return driver
