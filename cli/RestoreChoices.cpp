/*
 * Works out which employers need a restore choice before an append run starts, and words the
 * questions for the terminal. previewRestores walks the employers that are carried over, asks for
 * an offer for each and holds it against the --replace and --add flags. An offer ends up answered,
 * unanswered or as a problem; the problem text and the list of open choices both build on
 * restoreQuestion, so a question reads the same in either place.
 */
#include "cli/RestoreChoices.h"

#include "employers/OnderzoekWerkgevers.h"
#include "employers/SelecteerWerkgevers.h"
#include "employers/WerkgeverRegel.h"

#include <algorithm>

namespace pxl::cli {

namespace {

bool isCandidate(const run::RestoreOffer& offer, int werkgeversnummer)
{
    return std::any_of(offer.candidates.begin(), offer.candidates.end(), [&](const run::RestoreCandidate& candidate) {
        return candidate.werkgeversnummer == werkgeversnummer;
    });
}

} // namespace

std::string restoreQuestion(const run::RestoreOffer& offer)
{
    const std::string employer = std::to_string(offer.werkgeversnummer);
    std::string text = offer.caption + '\n' + offer.text + '\n';
    for (const run::RestoreCandidate& candidate : offer.candidates)
        text += "  " + std::to_string(candidate.werkgeversnummer) + "  " + candidate.loonbelastingnummer + "  " +
                candidate.naam + '\n';
    text += "Kies met --replace " + employer + "=<2024 werkgever>";
    // The --add flag is mentioned only where the offer allows adding, in line with the test in
    // previewRestores that turns it down otherwise.
    if (offer.toevoegenToegestaan)
        text += " of --add " + employer;
    return text + '\n';
}

std::string restoreChoicesNeeded(const std::vector<run::RestoreOffer>& offers)
{
    // One offer gets the singular sentence; three offers give "Deze 3 werkgevers hebben".
    std::string text = offers.size() == 1 ? "Deze werkgever heeft een keuze voor herstellen nodig:\n"
                                          : "Deze " + std::to_string(offers.size()) +
                                                " werkgevers hebben een keuze voor herstellen nodig:\n";
    for (const run::RestoreOffer& offer : offers)
        text += '\n' + restoreQuestion(offer);
    // No example with numbers: which 2024 employer is the right one is the user's decision.
    text += "\nGeef voor elk van deze werkgevers --replace N=M of --add N op en start opnieuw.\n";
    return text;
}

RestorePreview previewRestores(const SelectionFlags& flags, db::Connection& old2023, db::Connection& new2024)
{
    RestorePreview preview;
    try {
        // Built once for both databases and then asked for every employer in the loop.
        employers::HerstelKandidaten kandidaten(old2023, new2024);
        for (const run::SelectionItem& line : employers::werkgeversAanbod(old2023).carryOver) {
            const int employer = employers::werkgeversnummerUitRegel(line);
            // An excluded employer is skipped before its offer is looked up, so a --replace or
            // --add for it is not judged here.
            if (flags.excludeEmployers.count(employer))
                continue;
            const auto offer =
                kandidaten.aanbod(run::TWerkgever(employer, employers::naamUitWerkgeverRegel(line.text)));
            // Without an offer there is nothing to choose, and a flag given for this employer is
            // left unjudged.
            if (!offer)
                continue;
            const std::string number = std::to_string(employer);
            if (const auto replace = flags.replace.find(employer); replace != flags.replace.end()) {
                // A replacement must be among the offered candidates: with candidates 38 and 41,
                // --replace 12=40 becomes the problem. Only the first problem is kept, but the
                // loop goes on, so the unanswered offers are still gathered in full.
                if (!isCandidate(*offer, replace->second) && !preview.problem)
                    preview.problem = "--replace " + number + "=" + std::to_string(replace->second) + ": werkgever " +
                                      std::to_string(replace->second) +
                                      " is geen van de 2024 werkgevers die werkgever " + number + " kan vervangen.\n" +
                                      restoreQuestion(*offer);
            } else if (flags.add.count(employer)) {
                if (!offer->toevoegenToegestaan && !preview.problem)
                    preview.problem = "--add " + number +
                                      ": niet toegestaan, een 2024 werkgever heeft precies hetzelfde LB-nummer; "
                                      "gebruik --replace.\n" +
                                      restoreQuestion(*offer);
            } else {
                // Reached only when neither flag names the employer; an offer with an unfitting
                // flag is reported as a problem and not listed here.
                preview.unanswered.push_back(*offer);
            }
        }
    } catch (const std::exception&) {
        // Offers gathered before the failure are dropped too, so the caller never gets half a
        // preview.
        return {};
    }
    return preview;
}

} // namespace pxl::cli
