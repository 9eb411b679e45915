// The browser's phone view (844 x 390 CSS pixels at three device pixels each, touch, a notch on the left and
// a home bar below as env(safe-area-inset-*) gives them) of the main menu, level selection, an experiment's
// frame with its four corner buttons and the guide's last page, played by touch from the splash:
// docs/screens/web_phone_<name>.png, at the screen's 2532 x 1170 pixels.
//   node tests/web/phone_screens.mjs     (the site from scripts/web-build.sh; VX_WEB_SITE names another)

import { join } from "node:path";
import { kRepoRoot, launch, openPage, play, serve, waitForStart } from "./driver.mjs";

const site = process.env.VX_WEB_SITE || join(kRepoRoot, "build-web/programs/web/site");
const server = await serve(site);
const browser = await launch();
try {
  const phone = await openPage(browser, server.url + "?offline=no", { width: 844, height: 390 }, { pixelRatio: 3 });
  await phone.cdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { left: 47, right: 0, top: 0, bottom: 21 } });
  await waitForStart(phone.page);
  const shot = (name) => phone.page.screenshot({ path: join(kRepoRoot, `docs/screens/web_phone_${name}.png`) });
  // The splash, the menu once its buttons have landed; Play, the loading screen, level selection.
  await play(phone, "wait 5.2\n");
  await shot("menu");
  await play(phone, "tap 577 74\nwait 4.8\n");
  await shot("levels");
  // Card 1: the guide's start page, five pages on to its last, then closed onto the frame.
  await play(phone, "tap 568 320\nwait 1.7\n" + "tap 1076 66\nwait 0.5\n".repeat(5));
  await shot("guide_last_page");
  await play(phone, "tap 994 506\nwait 0.6\n");
  await shot("frame");
} finally {
  await browser.close();
  await server.close();
}
