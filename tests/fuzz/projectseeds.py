#!/usr/bin/env python3
"""Derives the example seeds of the project fuzz harnesses from the example projects.

The examples reach far more of the project readers than a hand-made project does (every component
class they use, real links, every case mode), but at 200 kB each they make slow seeds, and the
project document harness takes no input over 32 kB. So each example gives small seeds instead:

  ex-<example>[-<n>].xml    the whole engine: every component with its place, links and names
                            (the form's other fields left to their defaults), the ambient
                            conditions, the model options but the output and graph settings, and
                            the configurations with their cases (several seeds when the cases do
                            not fit in one);
  ex-<class>.xml            for each component class the examples use (its first use): a project of
                            that component alone with all its fields (tables too), and every
                            configuration and case with their data for it.

The project reader harness takes round one node of each input, the node the project opens on (the
reference model, or the configuration or case its tree view names last): it gets small seeds, which
it varies many times a second (the examples themselves take that round trip, every node, in
tests/app):

  node-<class>.xml          for each component class the examples use: the reference model with
                            that component alone, all its fields (tables too), no configuration;
  node-engine.xml           the smallest example's engine as the whole-engine seed has it, without
                            its configurations;
  case-<class>-<type>.xml   for each case control class the examples store in a case, and each
                            case type: one configuration with one case of that type holding the
                            control as the example stores it (its rows, its series table and the
                            case's other data), the reference model with the components its rows
                            name (as the whole-engine seed has them), and the tree view on the case,
                            so that the harness reaches case controls, case types and series tables,
                            and a case stored with a type its control's data was not made for;
  renamed-<class>.xml       for each case control class the examples store in a case: the whole
                            engine with that case alone, its first component given the control's
                            name in the reference model and in the nodes below, as a save wrote
                            it when a window's OK asked one node for a name; the tree view on the
                            case;
  earlier-<kind>.xml        names an earlier version stored, in the whole engine with the case of
                            the first example that stores values of every component (the turbojet's
                            "Linear") and the tree view on it: "twoofone" the turbine stored under
                            the compressor's name, "blanks" the turbine and the nozzle without
                            names; and "linelink", the reference model of the first example
                            with a line link, its first line link stored without a name.

Logs, notes, dates and the layout's white space are dropped. The seeds are written to
tests/fuzz/corpus/<harness>/ for every harness that reads a whole project; earlier ex-*, node-*,
case-*, renamed-* and earlier-* seeds there are replaced. Run it again after changing the examples:

  python3 tests/fuzz/projectseeds.py
"""
import copy
import glob
import os
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Each harness and the seeds it gets: "whole" the ex-* seeds, "node" the node-* seeds.
HARNESSES = {"deskproject": "whole", "projectreader": "node", "projectxml": "whole"}
# The project document harness reads nothing larger.
MAX_BYTES = 32768
# What says nothing the readers would take differently: the history and the people's notes.
DROPPED = {"Log", "Notes", "WriteDateTime"}
# Model options read by harnesses of their own (optionsets, graphsettings), and large.
DROPPED_OPTIONS = {"OutpOptions", "StStGraphSets", "TransGraphSets"}


def strip(e):
    """Drops the dropped elements and the layout's white space below e."""
    for c in list(e):
        if c.tag in DROPPED:
            e.remove(c)
            continue
        strip(c)
    if e.text is not None and not e.text.strip():
        e.text = None
    for c in e:
        if c.tail is not None and not c.tail.strip():
            c.tail = None


# The fields the whole-engine seed keeps of each form: what names and numbers the component.
IDENTITY_FIELDS = {"CompName", "ID", "Nr"}


def trim_form(form):
    for f in list(form):
        if f.tag == "INumFld" and f.get("ID") not in IDENTITY_FIELDS:
            form.remove(f)


def text_of(project):
    return ('<?xml version="1.0" encoding="UTF-8"?>\n' +
            ET.tostring(project, encoding="unicode") + "\n").encode("utf-8")


def whole_engine(project):
    p = copy.deepcopy(project)
    ref = p.find("ReferenceModel")
    options = ref.find("Options")
    if options is not None:
        for o in list(options):
            if o.tag in DROPPED_OPTIONS:
                options.remove(o)
    comps = ref.find("Components")
    for comp in comps if comps is not None else []:
        form = comp.find("CompForm")
        if form is not None:
            trim_form(form)
    return p


def with_cases(engine, cases):
    """The engine with only the cases of the list (pairs of config ID and case element)."""
    p = copy.deepcopy(engine)
    for config in p.find("ReferenceModel").findall("Config"):
        for c in list(config):
            if c.tag == "Case":
                config.remove(c)
        for cid, case in cases:
            if cid == config.get("ID"):
                config.append(copy.deepcopy(case))
    return p


def engine_seeds(engine):
    """The engine's seeds: its cases packed in order into as few seeds as keep under the limit."""
    cases = [(config.get("ID"), c) for config in engine.find("ReferenceModel").findall("Config")
             for c in config if c.tag == "Case"]
    groups, group = [], []
    for case in cases:
        if group and len(text_of(with_cases(engine, group + [case]))) > MAX_BYTES:
            groups.append(group)
            group = []
        group.append(case)
    groups.append(group)
    return [text_of(with_cases(engine, g)) for g in groups]


def one_component(project, comp):
    """The project with comp as its only component and each case's data for comp alone."""
    p = copy.deepcopy(project)
    ref = p.find("ReferenceModel")
    comps = ref.find("Components")
    for c in list(comps):
        if c.get("ID") != comp.get("ID"):
            comps.remove(c)
    count = ref.find("NrOfModelComponents")
    if count is not None:
        count.text = "1"
    for shared in ("Options", "AmbConditions"):  # the engine seeds carry them
        e = ref.find(shared)
        if e is not None:
            ref.remove(e)
    for case_comps in ref.iter("Components"):
        if case_comps is comps:
            continue
        for c in list(case_comps):
            if c.get("ID") != comp.get("ID"):
                case_comps.remove(c)
    return p


def without_configs(project):
    """The project with its reference model alone: no configuration, no case."""
    p = copy.deepcopy(project)
    ref = p.find("ReferenceModel")
    for config in ref.findall("Config"):
        ref.remove(config)
    return p


# The case types, as a case stores its "Mode".
CASE_MODES = {"Design": "design", "Design Series": "desseries", "Steady-State": "steadystate",
              "St.St. Series": "ststseries", "Transient": "transient"}
CASE_CONTROL_FORMS = ("TManualCaseCtrlForm", "TAPIInterfaceCompForm", "TLoopCaseCtrlForm",
                      "TMonteCarloSeriesCaseCtrlForm", "TOperEnvSchedForm", "TSwitchCtrlForm")


def index_path(root, element):
    """The path the project tree view stores for element (its "LastNodeIndexPath"): the root
    element's step, then the element's place among its parent's elements at each level."""
    parents = {c: p for p in root.iter() for c in p}
    steps = []
    while element is not root:
        parent = parents[element]
        steps.append(list(parent).index(element))
        element = parent
    return ".1" + "".join(".%d" % s for s in reversed(steps))


def names_in_rows(form):
    """The texts of the cells of form's tables (a case control's rows name the components they set,
    its columns' titles the components and parameters they follow)."""
    names = set()
    for rows in form.iter("Rows"):
        for row in rows:
            for cell in (row.text or "").split(";"):
                names.update(line.strip() for line in cell.split("&#13;&#10;"))
    return names


def component_name(comp):
    for f in comp.iter("INumFld"):
        if f.get("ID") == "CompName" and f.find("Value") is not None:
            return f.find("Value").text
    return None


def case_seed(project, config, case, control, mode):
    """The smallest project that holds case, of type mode, in config: the reference model with the
    components control's rows name (their names, places and links), config holding case alone
    with its data for those components and control, and the tree view on the case, where the
    project opens."""
    engine = whole_engine(project)
    ref = engine.find("ReferenceModel")
    named = names_in_rows(control)
    kept = set()
    p = ET.Element(engine.tag, engine.attrib)
    for e in engine:
        if e.tag not in ("Options", "ProjectTreeView", "ReferenceModel"):
            p.append(copy.deepcopy(e))
    r = ET.SubElement(p, "ReferenceModel")
    comps = ET.SubElement(r, "Components")
    for comp in ref.find("Components"):
        if comp.get("FormClassName") and (comp.get("ID") in named or component_name(comp) in named):
            comps.append(copy.deepcopy(comp))
            kept.add(comp.get("ID"))
    r.insert(0, ET.Element("NrOfModelComponents"))
    r[0].text = str(len(kept))
    c = ET.SubElement(r, "Config", {"ID": config.get("ID")})
    typed = copy.deepcopy(case)
    typed.set("Mode", mode)
    for case_comps in typed.findall("Components"):
        for comp in list(case_comps):
            if comp.get("ID") not in kept and comp.get("ID") != control.get("ID"):
                case_comps.remove(comp)
    count = typed.find("NrOfModelComponents")
    if count is not None:
        count.text = str(len(kept) + 1)
    c.append(typed)
    view = ET.SubElement(p, "ProjectTreeView")
    ET.SubElement(view, "LastNodeIndexPath").text = index_path(p, typed)
    return p


def case_control_seeds(project):
    """For each case control class stored in a case of project (its first use): one seed per case
    type (case_seed)."""
    seeds = {}
    for config in project.find("ReferenceModel").findall("Config"):
        for case in config.findall("Case"):
            comps = case.find("Components")
            for comp in comps if comps is not None else []:
                cls = comp.get("FormClassName")
                if cls not in CASE_CONTROL_FORMS or any(k.startswith("case-%s-" % cls) for k in seeds):
                    continue
                for mode, tag in CASE_MODES.items():
                    seeds["case-%s-%s.xml" % (cls, tag)] = text_of(case_seed(project, config, case, comp, mode))
    return seeds


def store_name(comp, name):
    """comp's element, and the name its form stores (where it stores one), take name."""
    comp.set("ID", name)
    for f in comp.iter("INumFld"):
        if f.get("ID") == "CompName" and f.find("Value") is not None:
            f.find("Value").text = name


def rename_everywhere(ref, old, cls, name):
    """The component of ref stored as old of class cls, and every element of the nodes below that
    stores it (the same name and class), take name: what a rename and its save wrote."""
    for comps in ref.iter("Components"):
        for comp in comps:
            if comp.get("ID") == old and comp.get("FormClassName") == cls:
                store_name(comp, name)


def on_case(p, case_id):
    """p with its tree view on its case case_id."""
    for case in p.iter("Case"):
        if case.get("ID") == case_id:
            view = p.find("ProjectTreeView")
            if view is None:
                view = ET.SubElement(p, "ProjectTreeView")
            for c in list(view):
                view.remove(c)
            ET.SubElement(view, "LastNodeIndexPath").text = index_path(p, case)
    return p


def renamed_seeds(project):
    """For each case control class stored in a case of project (its first use): the whole engine
    with that case alone, the first component of the reference model of another class given the
    control's name everywhere, on the case."""
    seeds = {}
    engine = whole_engine(project)
    for config in engine.find("ReferenceModel").findall("Config"):
        for case in config.findall("Case"):
            comps = case.find("Components")
            for comp in comps if comps is not None else []:
                cls = comp.get("FormClassName")
                if cls not in CASE_CONTROL_FORMS or "renamed-%s.xml" % cls in seeds:
                    continue
                p = with_cases(engine, [(config.get("ID"), case)])
                ref = p.find("ReferenceModel")
                first = next(c for c in ref.find("Components") if c.get("FormClassName") != cls)
                rename_everywhere(ref, first.get("ID"), first.get("FormClassName"), comp.get("ID"))
                seeds["renamed-%s.xml" % cls] = text_of(on_case(p, case.get("ID")))
    return seeds


def earlier_seeds(projects):
    """The earlier-* seeds of the examples (name, root element) in order."""
    seeds = {}
    for name, project in projects:
        engine = whole_engine(project)
        ref = engine.find("ReferenceModel")
        comps = ref.find("Components")
        by_class = {c.get("FormClassName"): c for c in comps if c.get("FormClassName")}
        cases = [(config.get("ID"), case) for config in ref.findall("Config") for case in config.findall("Case")]
        if "earlier-twoofone.xml" not in seeds:
            for cid, case in cases:
                stored = {c.get("ID") for c in case.iter("TVyncomp")}
                if not all(c.get("ID") in stored for c in comps if c.get("CompType") == "ctModelComp"):
                    continue
                if not all(k in by_class for k in ("TComprForm", "TTurbin", "TExhNozzleForm")):
                    continue
                for kind in ("twoofone", "blanks"):
                    p = with_cases(engine, [(cid, case)])
                    r = p.find("ReferenceModel")
                    turbine = by_class["TTurbin"].get("ID")
                    if kind == "twoofone":
                        rename_everywhere(r, turbine, "TTurbin", by_class["TComprForm"].get("ID"))
                    else:
                        rename_everywhere(r, turbine, "TTurbin", "")
                        rename_everywhere(r, by_class["TExhNozzleForm"].get("ID"), "TExhNozzleForm", "")
                    seeds["earlier-%s.xml" % kind] = text_of(on_case(p, case.get("ID")))
                break
        links = [c for c in comps if c.get("CompType") == "ctLineLink"]
        if "earlier-linelink.xml" not in seeds and links:
            p = without_configs(engine)
            view = p.find("ProjectTreeView")
            if view is not None:  # on the reference model
                p.remove(view)
            for c in p.find("ReferenceModel").find("Components"):
                if c.get("ID") == links[0].get("ID") and c.get("CompType") == "ctLineLink":
                    c.set("ID", "")
            seeds["earlier-linelink.xml"] = text_of(p)
    return seeds


def main():
    seeds = {}
    node_seeds = {}
    smallest = None
    seen_classes = set()
    projects = []
    for path in sorted(glob.glob(os.path.join(ROOT, "examples", "*.xml"))):
        name = os.path.splitext(os.path.basename(path))[0]
        project = ET.parse(path).getroot()
        strip(project)
        projects.append((name, project))
        for seed, data in list(case_control_seeds(project).items()) + list(renamed_seeds(project).items()):
            node_seeds.setdefault(seed, data)
        engine = engine_seeds(whole_engine(project))
        for n, data in enumerate(engine):
            seeds["ex-%s%s.xml" % (name, "-%d" % (n + 1) if len(engine) > 1 else "")] = data
        comps = project.find("ReferenceModel/Components")
        size = len(comps) if comps is not None else 0
        if smallest is None or size < smallest[0]:
            smallest = (size, text_of(without_configs(whole_engine(project))))
        for comp in comps if comps is not None else []:
            cls = comp.get("FormClassName")
            if not cls or cls in seen_classes:
                continue
            seen_classes.add(cls)
            alone = one_component(project, comp)
            seeds["ex-%s.xml" % cls] = text_of(alone)
            node_seeds["node-%s.xml" % cls] = text_of(without_configs(alone))
    if smallest is not None:
        node_seeds["node-engine.xml"] = smallest[1]
    node_seeds.update(earlier_seeds(projects))
    kinds = {"whole": seeds, "node": node_seeds}
    for seed, data in sorted(list(seeds.items()) + list(node_seeds.items())):
        if len(data) > MAX_BYTES:
            sys.exit("projectseeds: %s takes %d bytes, more than %d" % (seed, len(data), MAX_BYTES))
    for harness, kind in HARNESSES.items():
        folder = os.path.join(ROOT, "tests", "fuzz", "corpus", harness)
        os.makedirs(folder, exist_ok=True)
        for old in [f for kind in ("ex", "node", "case", "renamed", "earlier")
                    for f in glob.glob(os.path.join(folder, kind + "-*"))]:
            os.remove(old)
        for seed, data in kinds[kind].items():
            with open(os.path.join(folder, seed), "wb") as f:
                f.write(data)
        print("projectseeds: %d seeds (%d bytes at most) for %s" %
              (len(kinds[kind]), max(len(d) for d in kinds[kind].values()), harness))


if __name__ == "__main__":
    main()
